#pragma once
// Transitional, for src/update: the aircraft identity belongs to the current group (GroupFiles).
#include "store/group_files.h"

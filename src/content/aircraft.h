#pragma once
// The aircraft identity belongs to the current group: see GroupFiles.
#include "store/group_files.h"

#pragma once
// The current group and its file are the GroupFiles service's.
#include "store/group_files.h"

#pragma once
// AddMissingFields is one of the group file's queries: see GroupFiles.
#include "store/group_files.h"

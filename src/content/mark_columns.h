#pragma once
// Transitional, for src/update: AddMissingFields is one of the group file's queries (GroupFiles).
#include "store/group_files.h"

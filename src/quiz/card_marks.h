#pragma once
// A card's marks are read and written by the group files' service: see GroupFiles.
#include "store/group_files.h"

// The file functions of the platform: deletion, attributes, wildcard search,
// line reading, loaded modules, and atomic replacement under a lock.
#pragma once

#include "files/attributes.h"
#include "files/delete.h"
#include "files/errors.h"
#include "files/find.h"
#include "files/folder.h"
#include "files/lines.h"
#include "files/module.h"
#include "files/replace.h"

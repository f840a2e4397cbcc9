#pragma once

#include "editor/Editor.h"

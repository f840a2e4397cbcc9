#pragma once

#include "printing/Printer.h"

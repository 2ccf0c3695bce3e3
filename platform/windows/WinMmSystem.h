#pragma once

// Windows' multimedia API, without the min and max macros that break the standard library.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mmsystem.h>
// The driver queries for a device's interface path.
#include <mmddk.h>

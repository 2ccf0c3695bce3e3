#pragma once

#include "platform/Seams.h"

// The shipping seams, except that the MIDI lists start with an emulated QTR-4 in Version-up
// mode whose regions hold older firmware than the shipped images. They live as long as the
// process.
Seams demoSeams();

/*
 * Offers the shared five-byte decoding as a static member of DeviceLink.
 */
#include "device/DeviceLink.h"
#include "device/SysExCodecs.h"

unsigned int DeviceLink::Convert7to32(const unsigned char* bytes)
{
    return decodeFiveByteForm(bytes);
}

#include "device/SysExCodecs.h"
#include "update/UpdateEngine.h"

unsigned int UpdateEngine::Convert7to32(const unsigned char* bytes)
{
    return decodeFiveByteForm(bytes);
}

#include "device/SysExCodecs.h"
#include "ui/MainComponent.h"

unsigned int MainComponent::Convert7to32(unsigned char* bytes)
{
    return decodeFiveByteForm(bytes);
}

// Prints, for the Windows packaging scripts, each shipped image's file name and the MD5 the program
// expects of it, one image a line: "NAME.BIN DIGEST". The list is the program's own table, so the
// installer and its test cannot drift from what the program checks at start-up.
#include "firmware/FirmwareImages.h"

#include <cstdio>

int main()
{
    for (const auto& image : firmwareImages)
        std::printf("%s.BIN %s\n", image.name, image.expectedDigest);
    return 0;
}

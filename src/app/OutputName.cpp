#include "app/OutputName.h"

#include "rtl/Exception.h"
#include "rtl/Files.h"
#include "rtl/Text.h"

void CheckOutputName(const String& name, const String& what, const String& video) {
    // A name of blanks alone would be written where the program runs, and found by nobody.
    if (Trim(name).empty()) throw Exception("A file name is needed to save the " + what);
    if (name.back() == PathDelim || DirectoryExists(name))
        throw Exception("Cannot write file \"" + name + "\": it names a folder, not a file");
    if (SameFile(name, video))
        throw Exception("Cannot write file \"" + name +
                        "\": it is the open video, and saving would replace it");
}

#pragma once
// What an output name must be before a save writes anything: a name at all, the name of a
// file rather than of a folder, and never a name of the video being captured.
#include "rtl/Types.h"

// Raises Exception before anything is written: "A file name is needed to save the <what>"
// for an empty name, "Cannot write file "name": it names a folder, not a file" for a folder's
// name, and VideoRefusal's message when the name leads to the video.
void CheckOutputName(const String& name, const String& what, const String& video);

// Whether writing fileName would replace the video: the same file by device and inode,
// whatever name leads to it.
bool IsTheVideo(const String& fileName, const String& video);
// "Cannot write file "name": it is the open video, and saving would replace it".
String VideoRefusal(const String& fileName);

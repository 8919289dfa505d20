#pragma once
// What an output name must be before a save writes anything: a name at all, the name of a
// file rather than of a folder, and never a name of the video being captured (SameFile: the
// same device and inode, whatever name leads to it).
#include "rtl/Types.h"

// Raises Exception before anything is written: "A file name is needed to save the <what>"
// for a name that is empty once its blanks are taken off, "Cannot write file "name": it names a
// folder, not a file" for a folder's name, and "Cannot write file "name": it is the open video, and
// saving would replace it" when the name leads to the video.
void CheckOutputName(const String& name, const String& what, const String& video);

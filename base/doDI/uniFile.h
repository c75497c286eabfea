// uniFile.h: the text-file module in one include: UniFile_C (text files in the three
// encodings, SysFOpen / SysFClose) and the TextBuf_C / ByteBuf_C buffers. Base library;
// writers that build a text and save it include this.
#pragma once

#include "base/doDI/TextBuf_C.h"
#include "base/doDI/UniFile_C.h"

// GMimeLib.h: GMime, opened with the first MHT archive rather than at start: with the
// libraries it brings (GPGME, Assuan, libidn2, libunistring) it is 5 of the libraries
// the program would otherwise load before its window shows.  Platform layer.
#pragma once

#include <gmime/gmime.h>

namespace ZvMht
{

// The GMime calls this layer makes.
struct GMimeLib_S {
  GMimePart* (*partNewWithType)(const char*, const char*);
  void (*partSetContentEncoding)(GMimePart*, GMimeContentEncoding);
  void (*partSetContent)(GMimePart*, GMimeDataWrapper*);
  void (*partSetContentLocation)(GMimePart*, const char*);
  GMimeStream* (*streamMemNew)();
  GMimeStream* (*streamMemNewWithByteArray)(GByteArray*);
  GByteArray* (*streamMemGetByteArray)(GMimeStreamMem*);
  GMimeStream* (*streamFsNew)(int);
  void (*streamFsSetOwner)(GMimeStreamFs*, gboolean);
  int (*streamFlush)(GMimeStream*);
  GMimeDataWrapper* (*dataWrapperNewWithStream)(GMimeStream*, GMimeContentEncoding);
  GMimeHeaderList* (*objectGetHeaderList)(GMimeObject*);
  void (*objectSetHeader)(GMimeObject*, const char*, const char*, const char*);
  void (*objectSetContentTypeParameter)(GMimeObject*, const char*, const char*);
  ssize_t (*objectWriteToStream)(GMimeObject*, GMimeFormatOptions*, GMimeStream*);
  GMimeHeader* (*headerListGetHeader)(GMimeHeaderList*, const char*);
  void (*headerSetRawValue)(GMimeHeader*, const char*);
  GMimeMultipart* (*multipartNewWithSubtype)(const char*);
  void (*multipartAdd)(GMimeMultipart*, GMimeObject*);
  GMimeMessage* (*messageNew)(gboolean);
  void (*messageSetSubject)(GMimeMessage*, const char*, const char*);
  void (*messageSetMimePart)(GMimeMessage*, GMimeObject*);
  GMimeFormatOptions* (*formatOptionsNew)();
  void (*formatOptionsSetNewlineFormat)(GMimeFormatOptions*, GMimeNewLineFormat);
  void (*formatOptionsFree)(GMimeFormatOptions*);
};

// GMime, opened and set up (g_mime_init) once; null when it cannot be opened or lacks a
// call (the archive then fails with kGMimeMissing).
const GMimeLib_S* GMime();

inline constexpr const char* kGMimeMissing = "the MIME library (libgmime-3.0.so.0) could not be loaded";

} // namespace ZvMht

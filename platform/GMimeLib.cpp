// GMimeLib.cpp: GMime opened on first use (GMimeLib.h).  Platform layer.
#include "platform/GMimeLib.h"

#include "platform/LazyLib.h"

namespace ZvMht
{
namespace
{

// Stores the part, data-wrapper, multipart and message calls in api; the && chain stops at the
// first name the library lacks, so later members may be left unset when it returns false.
bool i_FindParts(void* lib, GMimeLib_S& api)
{
  return ZV_LAZY_FIND(lib, g_mime_part_new_with_type, api.partNewWithType) &&
         ZV_LAZY_FIND(lib, g_mime_part_set_content_encoding, api.partSetContentEncoding) &&
         ZV_LAZY_FIND(lib, g_mime_part_set_content, api.partSetContent) &&
         ZV_LAZY_FIND(lib, g_mime_part_set_content_location, api.partSetContentLocation) &&
         ZV_LAZY_FIND(lib, g_mime_data_wrapper_new_with_stream, api.dataWrapperNewWithStream) &&
         ZV_LAZY_FIND(lib, g_mime_multipart_new_with_subtype, api.multipartNewWithSubtype) &&
         ZV_LAZY_FIND(lib, g_mime_multipart_add, api.multipartAdd) &&
         ZV_LAZY_FIND(lib, g_mime_message_new, api.messageNew) &&
         ZV_LAZY_FIND(lib, g_mime_message_set_subject, api.messageSetSubject) &&
         ZV_LAZY_FIND(lib, g_mime_message_set_mime_part, api.messageSetMimePart);
}

// Stores the memory-stream, file-stream and flush calls, with the same stop-at-first-missing rule.
bool i_FindStreams(void* lib, GMimeLib_S& api)
{
  return ZV_LAZY_FIND(lib, g_mime_stream_mem_new, api.streamMemNew) &&
         ZV_LAZY_FIND(lib, g_mime_stream_mem_new_with_byte_array, api.streamMemNewWithByteArray) &&
         ZV_LAZY_FIND(lib, g_mime_stream_mem_get_byte_array, api.streamMemGetByteArray) &&
         ZV_LAZY_FIND(lib, g_mime_stream_fs_new, api.streamFsNew) &&
         ZV_LAZY_FIND(lib, g_mime_stream_fs_set_owner, api.streamFsSetOwner) &&
         ZV_LAZY_FIND(lib, g_mime_stream_flush, api.streamFlush);
}

// Stores the header, object-writing and format-option calls, with the same stop-at-first-missing
// rule.
bool i_FindHeadersAndFormat(void* lib, GMimeLib_S& api)
{
  return ZV_LAZY_FIND(lib, g_mime_object_get_header_list, api.objectGetHeaderList) &&
         ZV_LAZY_FIND(lib, g_mime_object_set_header, api.objectSetHeader) &&
         ZV_LAZY_FIND(lib, g_mime_object_set_content_type_parameter, api.objectSetContentTypeParameter) &&
         ZV_LAZY_FIND(lib, g_mime_object_write_to_stream, api.objectWriteToStream) &&
         ZV_LAZY_FIND(lib, g_mime_header_list_get_header, api.headerListGetHeader) &&
         ZV_LAZY_FIND(lib, g_mime_header_set_raw_value, api.headerSetRawValue) &&
         ZV_LAZY_FIND(lib, g_mime_format_options_new, api.formatOptionsNew) &&
         ZV_LAZY_FIND(lib, g_mime_format_options_set_newline_format, api.formatOptionsSetNewlineFormat) &&
         ZV_LAZY_FIND(lib, g_mime_format_options_free, api.formatOptionsFree);
}

// Finds the calls and sets GMime up.
bool i_Find(void* lib, GMimeLib_S& api)
{
  // g_mime_init is looked up into a local rather than into api because it is called only once,
  // here.
  void (*init)() = nullptr;
  // Every lookup runs before init, so GMime is set up only when all the calls this layer needs
  // exist; one missing name makes the whole library count as absent.
  if (!ZV_LAZY_FIND(lib, g_mime_init, init) || !i_FindParts(lib, api) || !i_FindStreams(lib, api) ||
      !i_FindHeadersAndFormat(lib, api))
    return false;
  // Init runs before true is returned, so any caller that gets the api finds GMime already
  // initialised.
  init();
  return true;
}

} // namespace

// The library name and i_Find go to the lazy loader; the header states the result is null when any
// lookup fails.
const GMimeLib_S* GMime()
{
  // GMime registers its types with GObject, which cannot forget them: never closed.
  return ZvLazyLib::Load<GMimeLib_S>("libgmime-3.0.so.0", i_Find);
}

} // namespace ZvMht

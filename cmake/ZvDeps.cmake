# External libraries from Debian, grouped by the layers that use them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(EXPAT REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(ICU REQUIRED COMPONENTS uc i18n)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(GMIME REQUIRED IMPORTED_TARGET gmime-3.0)

# libcurl is opened with the first transfer (platform/CurlLib): its headers only here.
add_library(ZvDeps::curlheaders INTERFACE IMPORTED)
target_include_directories(ZvDeps::curlheaders SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
if(ZV_SANITIZE)
  # LeakSanitizer (clang 14) crashes at exit scanning the thread-local storage of
  # libraries opened after start: sanitizer builds load libcurl at start.
  target_link_libraries(ZvDeps::curlheaders INTERFACE -Wl,--no-as-needed CURL::libcurl -Wl,--as-needed)
endif()
# libcrypto likewise, with the first digest (platform/WebCrypto): its headers only here.
add_library(ZvDeps::cryptoheaders INTERFACE IMPORTED)
target_include_directories(ZvDeps::cryptoheaders SYSTEM INTERFACE ${OPENSSL_INCLUDE_DIR})
if(ZV_SANITIZE)
  target_link_libraries(ZvDeps::cryptoheaders INTERFACE -Wl,--no-as-needed OpenSSL::Crypto -Wl,--as-needed)
endif()
# The libraries below are opened on first use too, so that start-up does not load them:
# each target holds what its users compile against.  Sanitizer and fuzz builds load them
# at start, for LeakSanitizer as above.
function(i_zv_opened_later name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;ATSTART" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  if(A_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${A_INCLUDES})
  endif()
  if(A_LIBS)
    target_link_libraries(${name} INTERFACE ${A_LIBS})
  endif()
  if(ZV_SANITIZE OR ZV_FUZZ)
    target_link_libraries(${name} INTERFACE -Wl,--no-as-needed ${A_ATSTART} -Wl,--as-needed)
  endif()
endfunction()
pkg_check_modules(GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)
# GMime, with the first MHT archive (platform/GMimeLib), and GObject, which its objects are.
i_zv_opened_later(ZvDeps::gmimeheaders INCLUDES ${GMIME_INCLUDE_DIRS} LIBS PkgConfig::GOBJECT ATSTART PkgConfig::GMIME)
# libsecret, when the secret service is first asked (platform/SecretStore).
i_zv_opened_later(ZvDeps::secretheaders INCLUDES ${LIBSECRET_INCLUDE_DIRS} LIBS PkgConfig::GOBJECT
                  ATSTART PkgConfig::LIBSECRET)
# exiv2, linked only by the EXIF module (platform/exif), opened with the first EXIF read
# or write.
i_zv_opened_later(ZvDeps::exiv2atstart ATSTART PkgConfig::EXIV2)
# libxml2, with the first service reply (platform/XmlReply).
i_zv_opened_later(ZvDeps::xmlheaders INCLUDES ${LIBXML2_INCLUDE_DIRS} ATSTART PkgConfig::LIBXML2)
# TurboJPEG and stb, with the first JPEG or PNG (platform/ImageLayer).
i_zv_opened_later(ZvDeps::imageheaders INCLUDES ${TURBOJPEG_INCLUDE_DIRS} ATSTART PkgConfig::TURBOJPEG stb)
add_library(ZvDeps::platform INTERFACE IMPORTED)
target_link_libraries(ZvDeps::platform INTERFACE Threads::Threads ZvDeps::curlheaders ${CMAKE_DL_LIBS} ICU::uc ICU::i18n
  ZvDeps::exiv2atstart ZvDeps::secretheaders ZLIB::ZLIB ZvDeps::imageheaders PkgConfig::LIBTIFF ZvDeps::gmimeheaders ZvDeps::xmlheaders ZvDeps::cryptoheaders)
add_library(ZvDeps::base INTERFACE IMPORTED)
target_link_libraries(ZvDeps::base INTERFACE EXPAT::EXPAT ZLIB::ZLIB PkgConfig::MINIZIP)
add_library(ZvDeps::projdb INTERFACE IMPORTED)
target_link_libraries(ZvDeps::projdb INTERFACE SQLite::SQLite3)
add_library(ZvDeps::app INTERFACE IMPORTED)
target_link_libraries(ZvDeps::app INTERFACE SQLite::SQLite3)

if(ZV_GUI)
  find_package(wxWidgets REQUIRED COMPONENTS webview aui propgrid adv html core base)
  # Scoped to the window layers only: nothing headless sees wx headers.
  add_library(ZvDeps::wx INTERFACE IMPORTED)
  target_include_directories(ZvDeps::wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(ZvDeps::wx INTERFACE ${wxWidgets_DEFINITIONS})
  separate_arguments(_zv_wx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
  target_compile_options(ZvDeps::wx INTERFACE ${_zv_wx_flags})
  # wx's web view library (and with it WebKit's ~120 libraries) is linked only by the
  # WebKit module (platform/ui/webkit), which the program opens with its first web view.
  set(_zv_wx_libs ${wxWidgets_LIBRARIES})
  set(_zv_wx_webview ${wxWidgets_LIBRARIES})
  list(FILTER _zv_wx_libs EXCLUDE REGEX "webview")
  list(FILTER _zv_wx_webview INCLUDE REGEX "webview")
  target_link_libraries(ZvDeps::wx INTERFACE ${_zv_wx_libs})
  if(ZV_SANITIZE)
    # LeakSanitizer (clang 14) crashes at exit scanning the thread-local storage of
    # libraries opened after start: sanitizer builds load WebKit's libraries at start, and
    # the module opened later brings only our own wrapper.
    target_link_libraries(ZvDeps::wx INTERFACE -Wl,--no-as-needed ${_zv_wx_webview} -Wl,--as-needed)
  endif()
  add_library(ZvDeps::wxwebview INTERFACE IMPORTED)
  target_link_libraries(ZvDeps::wxwebview INTERFACE ZvDeps::wx ${_zv_wx_webview})
  # Fontconfig, which GTK's text uses: the window layer loads its configuration early.
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  # ATK, the accessibility tree GTK builds on (names for tool-bar buttons).
  pkg_check_modules(ATK REQUIRED IMPORTED_TARGET atk)
  target_link_libraries(ZvDeps::wx INTERFACE PkgConfig::ATK PkgConfig::FONTCONFIG)
endif()

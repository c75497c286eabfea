// ZvWebViewModule.h: makes web views through the WebKit module (libzvwebkit.so), opened
// with its libraries the first time a view is asked for and kept until the program
// ends.  Window layer; CWebBrowser2 is its one user.
#pragma once

#include <memory>

class wxWindow;
class ZvWebView_V;

// True when the module's file is there (it is not opened).
bool ZvWebViewModuleFound();
// A new web view in parent; null when the module or WebKit cannot be loaded or the view
// cannot be made.
std::unique_ptr<ZvWebView_V> ZvNewWebView(wxWindow* parent);

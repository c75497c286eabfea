// SecretStore.cpp: the secret service form of the secret store over libsecret, and
// the choice of the store a process uses (SecretStore.h).
// Platform layer.  A session bus is looked for before libsecret is asked, so that a
// run without a desktop session never tries to start one.  libsecret is opened (dlopen)
// only then, not at start; without it the store is the file.
#include "platform/SecretStore.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <libsecret/secret.h>

#include "platform/LazyLib.h"
#include "platform/ZvPaths.h"

namespace
{

// The libsecret calls this store makes.
struct SecretLib_S {
  decltype(&secret_service_get_sync) serviceGetSync = nullptr;
  decltype(&secret_password_store_sync) storeSync = nullptr;
  decltype(&secret_password_lookup_sync) lookupSync = nullptr;
  decltype(&secret_password_clear_sync) clearSync = nullptr;
  decltype(&secret_password_free) free = nullptr;
};

bool i_Find(void* lib, SecretLib_S& api)
{
  return ZV_LAZY_FIND(lib, secret_service_get_sync, api.serviceGetSync) &&
         ZV_LAZY_FIND(lib, secret_password_store_sync, api.storeSync) &&
         ZV_LAZY_FIND(lib, secret_password_lookup_sync, api.lookupSync) &&
         ZV_LAZY_FIND(lib, secret_password_clear_sync, api.clearSync) &&
         ZV_LAZY_FIND(lib, secret_password_free, api.free);
}

// libsecret, opened once; null when it cannot be opened or lacks a call.
const SecretLib_S* i_Secret()
{
  return ZvLazyLib::Load<SecretLib_S>("libsecret-1.so.0", i_Find);
}

const SecretSchema* i_Schema()
{
  static SecretSchema schema = [] {
    SecretSchema s;
    std::memset(&s, 0, sizeof s);
    s.name = "org.zelvoran.Secret";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "kind";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    s.attributes[1].name = "account";
    s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

bool i_Ok(GError* error)
{
  if (!error)
    return true;
  g_error_free(error);
  return false;
}

bool i_HasSessionBus()
{
  const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (addr && *addr)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

std::string i_Env(const char* name)
{
  const char* v = std::getenv(name);
  return v ? v : "";
}

} // namespace

bool ServiceSecretStore_C::IsAvailable()
{
  const SecretLib_S* lib = i_HasSessionBus() ? i_Secret() : nullptr;
  if (!lib)
    return false;
  GError* error = nullptr;
  SecretService* service = lib->serviceGetSync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (service)
    g_object_unref(service);
  return i_Ok(error) && service;
}

bool ServiceSecretStore_C::Store(const std::string& kind, const std::string& account,
                                 const std::string& secret)
{
  const SecretLib_S* lib = i_Secret();
  if (!lib)
    return false;
  GError* error = nullptr;
  const std::string label = "Zelvoran " + kind + " " + account;
  const gboolean ok =
      lib->storeSync(i_Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
                     "kind", kind.c_str(), "account", account.c_str(), nullptr);
  return i_Ok(error) && ok;
}

bool ServiceSecretStore_C::Lookup(const std::string& kind, const std::string& account,
                                  std::string& secret)
{
  secret.clear();
  const SecretLib_S* lib = i_Secret();
  if (!lib)
    return false;
  GError* error = nullptr;
  gchar* found =
      lib->lookupSync(i_Schema(), nullptr, &error, "kind", kind.c_str(), "account", account.c_str(), nullptr);
  if (!i_Ok(error) || !found) {
    if (found)
      lib->free(found);
    return false;
  }
  secret = found;
  lib->free(found);
  return true;
}

bool ServiceSecretStore_C::Remove(const std::string& kind, const std::string& account)
{
  const SecretLib_S* lib = i_Secret();
  if (!lib)
    return false;
  GError* error = nullptr;
  lib->clearSync(i_Schema(), nullptr, &error, "kind", kind.c_str(), "account", account.c_str(), nullptr);
  return i_Ok(error);
}

bool ServiceSecretStore_C::RemoveAll(const std::string& kind)
{
  const SecretLib_S* lib = i_Secret();
  if (!lib)
    return false;
  GError* error = nullptr;
  lib->clearSync(i_Schema(), nullptr, &error, "kind", kind.c_str(), nullptr);
  return i_Ok(error);
}

namespace SecretStore
{

std::filesystem::path FallbackFile()
{
  return ZvPaths::ConfigDir() / "secrets";
}

SecretStore_V& Get()
{
  static std::mutex s_mutex;
  static std::unique_ptr<SecretStore_V> s_store;
  static std::string s_chosenFor; // the ZELVORAN_HOME the choice was made under
  static bool s_chosen = false;

  std::lock_guard<std::mutex> lock(s_mutex);
  const std::string home = i_Env("ZELVORAN_HOME");
  if (s_chosen && s_chosenFor == home) {
    // The file form follows the config folder, which may have moved.
    auto* file = dynamic_cast<FileSecretStore_C*>(s_store.get());
    if (!file || file->FilePath() == FallbackFile())
      return *s_store;
  }
  const std::string forced = i_Env("ZELVORAN_SECRETS");
  bool useService = false;
  if (forced == "service")
    useService = true;
  else if (forced != "file" && home.empty())
    useService = ServiceSecretStore_C::IsAvailable();
  if (useService)
    s_store = std::make_unique<ServiceSecretStore_C>();
  else
    s_store = std::make_unique<FileSecretStore_C>(FallbackFile());
  s_chosen = true;
  s_chosenFor = home;
  return *s_store;
}

} // namespace SecretStore

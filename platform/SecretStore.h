// SecretStore.h: where the program keeps secrets (service account tokens and
// passwords): the desktop's secret service through libsecret, or, where none runs, a
// file of its own readable by the user only (mode 0600, folder 0700).
// Platform layer (std + Linux only); used by the options store for the Flickr tokens
// and the locr passwords.  A secret is named by a kind ("flickr-token") and an account
// (the user name); texts are UTF-8.  Secrets never go to the options file, a log or
// the journal.  With ZELVORAN_HOME set (tests, private runs) the file is always used,
// so such runs never touch the user's keyring.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

// One place secrets are kept.  Every call is complete on return; false on failure.
class SecretStore_V
{
public:
  virtual ~SecretStore_V() = default;
  // Stores (or replaces) the secret of kind and account.
  virtual bool Store(const std::string& kind, const std::string& account,
                     const std::string& secret) = 0;
  // True and the secret when one is stored; false (out emptied) when none is.
  virtual bool Lookup(const std::string& kind, const std::string& account,
                      std::string& secret) = 0;
  // Removes the secret of kind and account; true when none is left (also when there
  // was none).
  virtual bool Remove(const std::string& kind, const std::string& account) = 0;
  // Removes every secret of kind.
  virtual bool RemoveAll(const std::string& kind) = 0;
  // "secret-service" or "file".
  virtual const char* BackendName() const = 0;
};

// The file form: one file, changed under a lock file and replaced atomically.
class FileSecretStore_C : public SecretStore_V
{
public:
  explicit FileSecretStore_C(std::filesystem::path file);
  bool Store(const std::string& kind, const std::string& account,
             const std::string& secret) override;
  bool Lookup(const std::string& kind, const std::string& account,
              std::string& secret) override;
  bool Remove(const std::string& kind, const std::string& account) override;
  bool RemoveAll(const std::string& kind) override;
  const char* BackendName() const override { return "file"; }
  const std::filesystem::path& FilePath() const { return m_file; }

private:
  std::filesystem::path m_file;
};

// The desktop's secret service (libsecret), schema "org.zelvoran.Secret" with the
// attributes "kind" and "account".
class ServiceSecretStore_C : public SecretStore_V
{
public:
  // True when a session bus is known and a secret service answers on it.
  static bool IsAvailable();
  bool Store(const std::string& kind, const std::string& account,
             const std::string& secret) override;
  bool Lookup(const std::string& kind, const std::string& account,
              std::string& secret) override;
  bool Remove(const std::string& kind, const std::string& account) override;
  bool RemoveAll(const std::string& kind) override;
  const char* BackendName() const override { return "secret-service"; }
};

namespace SecretStore
{
// The fallback file: ZvPaths::ConfigDir()/secrets.
std::filesystem::path FallbackFile();
// The store this process uses: the file when ZELVORAN_HOME is set or
// ZELVORAN_SECRETS=file; the secret service when it is available (or
// ZELVORAN_SECRETS=service); else the file.  Chosen again when ZELVORAN_HOME changes.
SecretStore_V& Get();
} // namespace SecretStore

/*
 * Encrypts texts with AES-256-GCM and looks after the installation key in the settings store. A
 * protected text is the prefix followed by the Base64 form of nonce, ciphertext and tag.
 * GetInstallationKey answers from a cache shared by the process, or else reads or creates the key
 * under a file lock; the functions that take a key do the cipher work and never touch the stored
 * one. Unprotecting must mirror each step of protecting, since any difference makes the tag check
 * fail.
 */
#include "platform/bridge/TextProtection.h"

#include "platform/afx/Codepage.h"
#include "platform/os/HexDigits.h"
#include "platform/os/SettingsStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// These sizes and the prefix fix the stored format: after a change to any of them, texts protected
// earlier no longer open.
constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
const char kPrefix[] = QUOR_PROTECTED_TEXT_PREFIX;
// The array's size counts the closing zero, which is not part of the prefix.
constexpr size_t kPrefixLen = sizeof(kPrefix) - 1;

// Guards g_cachedKey and g_logHook. It is not recursive and LogNotice takes it, so it must not be
// held while ReadOrCreateKey runs.
std::mutex g_mutex;
CString g_cachedKey;
ProtectionLogHook g_logHook = nullptr;

void LogNotice(const char* pszMessage)
{
    ProtectionLogHook hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock but called after its release, so a hook may itself call
        // SetProtectionLogHook without a deadlock.
        hook = g_logHook;
    }
    if (hook)
        hook(pszMessage);
    else
        std::fprintf(stderr, "%s\n", pszMessage);
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const std::vector<unsigned char>& data)
{
    std::string out;
    // Every started group of three bytes gives four characters: 28 bytes, the blob of an empty
    // text, give 30 / 3 * 4 = 40.
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3)
    {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    // One or two bytes may be left over: 28 bytes make nine full groups and one byte, which
    // becomes two characters and "==".
    if (i + 1 == data.size())
    {
        unsigned v = data[i] << 16;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += "==";
    }
    else if (i + 2 == data.size())
    {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

int B64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Strict decoding; line breaks and blanks (a text file may wrap or end a
// line) are skipped. FALSE for any other character or a bad length.
bool Base64Decode(const char* p, size_t n, std::vector<unsigned char>& out)
{
    std::string clean;
    clean.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        char c = p[i];
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        clean += c;
    }
    if (clean.size() % 4 != 0)
        return false;
    out.clear();
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4)
    {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k)
        {
            char c = clean[i + k];
            if (c == '=')
            {
                // Padding may stand only in the last group and only as its third or fourth
                // character, so "A===" is refused.
                if (i + 4 != clean.size() || k < 2)
                    return false;
                v[k] = 0;
                ++pad;
            }
            else
            {
                // A digit after padding, as in "AB=C", is refused.
                if (pad)
                    return false;
                v[k] = B64Value(c);
                if (v[k] < 0)
                    return false;
            }
        }
        // Four 6-bit values make 24 bits, and each padding character drops one byte from the end.
        // "QQ==" gives 16, 16, 0, 0, so w is 0x410000 and only 0x41 is kept.
        unsigned w = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
        out.push_back(static_cast<unsigned char>(w >> 16));
        if (pad < 2)
            out.push_back(static_cast<unsigned char>(w >> 8));
        if (pad < 1)
            out.push_back(static_cast<unsigned char>(w));
    }
    return true;
}

bool KeyBytes(const CString& strKey, unsigned char (&key)[kKeyBytes])
{
    // Must come first: it guarantees the 64 digits that the loop reads in pairs, such as "1f" for
    // 1 * 16 + 15 = 31.
    if (!IsValidProtectionKey(strKey))
        return false;
    const char* p = strKey.GetString();
    for (size_t i = 0; i < kKeyBytes; ++i)
        key[i] = static_cast<unsigned char>(HexDigitValue(p[2 * i]) * 16 + HexDigitValue(p[2 * i + 1]));
    return true;
}

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Wipes the key bytes when the scope ends.
struct KeyGuard
{
    unsigned char bytes[kKeyBytes];
    // An ordinary memset on memory about to go out of use may be optimised away; this call is not.
    ~KeyGuard() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
};

CString InvalidKeyMessage()
{
    return CString("The text protection key is not valid: it must be 64 hexadecimal digits.");
}

// Holds an exclusive lock on a file beside the settings files while the key
// is read or generated, so two first starts at once agree on one key.
class KeyFileLock
{
public:
    explicit KeyFileLock(const std::string& directory)
    {
        ::mkdir(directory.c_str(), 0700);
        // An existing directory makes mkdir fail harmlessly. The lock file carries no data; only
        // the lock on it matters.
        std::string path = directory + "/installation-key.lock";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Waits until the present holder lets go. Each object opens the file anew, so the lock
        // also holds off other threads of the same process.
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~KeyFileLock()
    {
        if (m_fd >= 0)
        {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    // A copy would unlock and close the same descriptor a second time.
    KeyFileLock(const KeyFileLock&) = delete;
    KeyFileLock& operator=(const KeyFileLock&) = delete;

private:
    int m_fd = -1;
};

// Looks for the key in a fixed order: a text value, a value of another type, a settings file with
// a load problem, and only then a missing key. A new key may be made only in the last case,
// because overwriting an existing one would leave the texts protected under it unopenable.
BOOL ReadOrCreateKey(CSettingsStore& store, CString& strKey, CString& strError, bool bCreate)
{
    CString strValue;
    if (store.GetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, strValue))
    {
        // Blanks around a key typed in by hand are forgiven here, since IsValidProtectionKey
        // counts them as wrong characters.
        strValue.Trim();
        if (!IsValidProtectionKey(strValue))
        {
            strError.Format("%s does not hold a valid text protection key (64 hexadecimal digits "
                            "are expected). Correct it to the key with which the model files were protected.",
                            GetInstallationKeySettingName(store.GetDirectory()).GetString());
            return FALSE;
        }
        strKey = strValue;
        return TRUE;
    }
    DWORD type = REG_NONE;
    std::string raw;
    // No text was found, but a value under this name still exists, so it is reported and left as
    // it is.
    if (store.GetValue(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, type, raw))
    {
        strError.Format("%s is not a text value; it must hold 64 hexadecimal digits.",
                        GetInstallationKeySettingName(store.GetDirectory()).GetString());
        return FALSE;
    }
    SettingsLoadStatus status = store.GetLoadStatus(SettingsHive::LocalMachine);
    if (status.IsProblem())
    {
        // A damaged settings file may still hold the key: never replace it by a new one.
        strError.Format("The text protection key cannot be read: %s", status.Describe().GetString());
        return FALSE;
    }
    if (!bCreate)
    {
        // A new key could not open anything protected before.
        strError.Format("No text protection key is configured: set %s to the key (64 hexadecimal digits) "
                        "with which the text was protected.",
                        GetInstallationKeySettingName(store.GetDirectory()).GetString());
        return FALSE;
    }

    KeyGuard key;
    if (RAND_bytes(key.bytes, static_cast<int>(kKeyBytes)) != 1)
    {
        strError = "A text protection key could not be generated: the random source failed.";
        return FALSE;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : key.bytes)
    {
        // High half first: 0xa7 becomes "a7", the order in which KeyBytes reads it back. The 32
        // bytes give the 64 digits expected of a key.
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    CString strNew(hex);
    OPENSSL_cleanse(hex.data(), hex.size());
    CString strFlushError;
    if (!store.SetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, strNew) ||
        !store.Flush(&strFlushError))
    {
        // Text protected under a key that was not saved could never be opened again.
        store.DeleteValue(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE);
        strError.Format("A new text protection key could not be saved as %s: %s",
                        GetInstallationKeySettingName(store.GetDirectory()).GetString(), strFlushError.GetString());
        return FALSE;
    }
    CString strNotice;
    strNotice.Format("No text protection key was configured: a new key was generated and saved as %s. Keep a copy "
                     "of it: protected model files open only under this key.",
                     GetInstallationKeySettingName(store.GetDirectory()).GetString());
    // Announced only once the key is saved, as the notice asks the user to keep a copy of that
    // setting.
    LogNotice(strNotice);
    strKey = strNew;
    return TRUE;
}
} // namespace

LPCTSTR GetProtectionKeyPath()
{
    // With another path an installed key would no longer be found, and the next protection could
    // make a new one.
    return "Software\\TarvoTech\\QuorWin\\Bridge";
}

CString GetInstallationKeySettingName(const std::string& settingsDirectory)
{
    // An empty directory stands for the default one, the same that GetInstallationKey uses when it
    // is given no store.
    const CSettingsStore store(settingsDirectory.empty() ? CSettingsStore::DefaultDirectory() : settingsDirectory);
    CString s(QUOR_INSTALLATION_KEY_VALUE " in section [");
    s += GetProtectionKeyPath();
    s += "] of the settings file ";
    // The store's path is UTF-8, while the message text is in code page 1252.
    s += CString(Utf8ToCp1252(store.GetHiveFilePath(SettingsHive::LocalMachine)));
    return s;
}

BOOL IsValidProtectionKey(const CString& strKey)
{
    // The exact length also keeps the loop below within the text.
    if (strKey.GetLength() != 64)
        return FALSE;
    const char* p = strKey.GetString();
    for (int i = 0; i < 64; ++i)
        if (HexDigitValue(p[i]) < 0)
            return FALSE;
    return TRUE;
}

BOOL IsProtectedText(const CString& strText)
{
    // A text shorter than the prefix simply compares unequal, so no length check is needed. Only
    // the start is looked at; whether the rest is intact shows when it is opened.
    return strText.str().compare(0, kPrefixLen, kPrefix) == 0 ? TRUE : FALSE;
}

BOOL ProtectTextWithKey(const CString& strPlain, const CString& strKey, CString& strProtected, CString& strError)
{
    strProtected.Empty();
    KeyGuard key;
    if (!KeyBytes(strKey, key.bytes))
    {
        strError = InvalidKeyMessage();
        return FALSE;
    }
    const std::string& plain = strPlain.str();
    // The cipher takes int lengths, and Base64 adds a third: the longest text allowed here,
    // 1073741823 bytes, becomes about 1.43 billion characters, still below the limit that
    // UnprotectTextWithKey sets.
    if (plain.size() > static_cast<size_t>(std::numeric_limits<int>::max()) / 2)
    {
        strError = "The text is too long to be protected.";
        return FALSE;
    }
    // Laid out as nonce, ciphertext, tag. GCM does not pad, so the ciphertext is as long as the
    // text: 5 characters need 12 + 5 + 16 = 33 bytes.
    std::vector<unsigned char> blob(kNonceBytes + plain.size() + kTagBytes);
    // GCM loses its protection if a nonce is used twice under one key, so each text gets a fresh
    // random one. The same text therefore gives a different result each time.
    if (RAND_bytes(blob.data(), static_cast<int>(kNonceBytes)) != 1)
    {
        strError = "The text could not be protected: the random source failed.";
        return FALSE;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    // The order matters: the cipher, then the nonce length, then key and nonce, then the prefix.
    // The null output makes the prefix authenticated but not encrypted, so the tag covers it too.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, blob.data()) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kPrefix),
                                static_cast<int>(kPrefixLen)) == 1;
    // For an empty text nothing is encrypted and total stays 0; len still holds the prefix length
    // at this point and must not be added.
    if (ok && !plain.empty())
    {
        ok = EVP_EncryptUpdate(ctx.get(), blob.data() + kNonceBytes, &len,
                               reinterpret_cast<const unsigned char*>(plain.data()),
                               static_cast<int>(plain.size())) == 1;
        total = len;
    }
    // Writes no further bytes in GCM and sets len to 0, but it must run before the tag can be
    // fetched.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), blob.data() + kNonceBytes + total, &len) == 1;
    total += len;
    ok = ok && static_cast<size_t>(total) == plain.size() &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                             blob.data() + kNonceBytes + plain.size()) == 1;
    if (!ok)
    {
        strError = "The text could not be protected: the cipher failed.";
        return FALSE;
    }
    strProtected = CString(std::string(kPrefix) + Base64Encode(blob));
    return TRUE;
}

BOOL UnprotectTextWithKey(const CString& strProtected, const CString& strKey, CString& strPlain, CString& strError)
{
    strPlain.Empty();
    KeyGuard key;
    if (!KeyBytes(strKey, key.bytes))
    {
        strError = InvalidKeyMessage();
        return FALSE;
    }
    if (!IsProtectedText(strProtected))
    {
        strError = "The text is not a protected text.";
        return FALSE;
    }
    std::vector<unsigned char> blob;
    const std::string& s = strProtected.str();
    if (s.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        strError = "The protected text is too long.";
        return FALSE;
    }
    // The length check keeps the subtraction below from wrapping round: a blob has at least 12 +
    // 16 = 28 bytes, which is an empty text.
    if (!Base64Decode(s.data() + kPrefixLen, s.size() - kPrefixLen, blob) || blob.size() < kNonceBytes + kTagBytes)
    {
        strError = "The protected text is damaged (truncated or changed).";
        return FALSE;
    }
    size_t n = blob.size() - kNonceBytes - kTagBytes;
    std::string plain(n, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, blob.data()) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kPrefix),
                                static_cast<int>(kPrefixLen)) == 1;
    if (ok && n > 0)
    {
        ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                               blob.data() + kNonceBytes, static_cast<int>(n)) == 1;
        total = len;
    }
    // The expected tag must be set before the final call, which compares it with the computed one.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                   blob.data() + kNonceBytes + n) == 1;
    // GCM writes nothing here; the final call just needs an output buffer.
    unsigned char tail[16];
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), tail, &len) == 1;
    // The text was already decrypted before the tag was checked, so on a mismatch it is wiped and
    // never reaches strPlain.
    if (!ok || static_cast<size_t>(total) != n)
    {
        OPENSSL_cleanse(plain.data(), plain.size());
        strError = "The protected text does not open under this key: it was protected under another key or is damaged.";
        return FALSE;
    }
    strPlain = CString(std::move(plain));
    return TRUE;
}

BOOL GetInstallationKey(CString& strKey, CString& strError, CSettingsStore* pStore, bool bCreate)
{
    strKey.Empty();
    // A store given by the caller bypasses the cache both ways: it is always read, and its key is
    // not remembered.
    if (pStore)
    {
        KeyFileLock lock(pStore->GetDirectory());
        return ReadOrCreateKey(*pStore, strKey, strError, bCreate);
    }
    {
        // Released before the store is read. Two threads may both find the cache empty; the file
        // lock then lets the second read the key that the first has saved.
        std::lock_guard<std::mutex> guard(g_mutex);
        if (!g_cachedKey.IsEmpty())
        {
            strKey = g_cachedKey;
            return TRUE;
        }
    }
    // A store of its own reads the hive file as it is now on disk, so a key
    // another process has just saved is seen.
    std::string directory = CSettingsStore::DefaultDirectory();
    // Taken before the store is opened, so the store cannot load the file while another process is
    // still saving a key.
    KeyFileLock lock(directory);
    CSettingsStore store(directory);
    if (!ReadOrCreateKey(store, strKey, strError, bCreate))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_mutex);
    // Only a success is remembered, so after a failure the next call reads the settings again.
    g_cachedKey = strKey;
    return TRUE;
}

BOOL ProtectText(const CString& strPlain, CString& strProtected, CString& strError)
{
    strProtected.Empty();
    CString strKey;
    if (!GetInstallationKey(strKey, strError))
        return FALSE;
    return ProtectTextWithKey(strPlain, strKey, strProtected, strError);
}

BOOL UnprotectText(const CString& strProtected, CString& strPlain, CString& strError)
{
    strPlain.Empty();
    CString strKey;
    // The false keeps an attempt to open a text from creating a key.
    if (!GetInstallationKey(strKey, strError, nullptr, false))
        return FALSE;
    if (UnprotectTextWithKey(strProtected, strKey, strPlain, strError))
        return TRUE;
    strError += " The key is ";
    strError += GetInstallationKeySettingName();
    strError += ".";
    return FALSE;
}

void SetProtectionLogHook(ProtectionLogHook hook)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    // A null hook sends the notices back to stderr.
    g_logHook = hook;
}

void ResetInstallationKeyCache()
{
    std::lock_guard<std::mutex> guard(g_mutex);
    // The next call without a store reads the settings again; a wrapper object that already holds
    // the key keeps its own copy.
    g_cachedKey.Empty();
}

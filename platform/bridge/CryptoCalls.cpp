// The cryptography library's calls, bound at the first call of any of them:
// the library is among the largest a program would load at its start, and
// only the text protection uses it (most processes never protect or reveal
// a text). Each call the program makes is defined here under the library's
// own name and passes through to the library's, so the text protection keeps
// the library's interface; the program is not linked to the library.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/os/LateBoundLibrary.h"

namespace
{

CLateBoundLibrary& Crypto()
{
    static CLateBoundLibrary library(QUOR_CRYPTO_SONAME, "cryptography library");
    return library;
}

} // namespace

// The library's own function, looked up once.
#define QUOR_CRYPTO(name) QUOR_LATE_BOUND(Crypto, name)

extern "C"
{
    EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void)
    {
        return QUOR_CRYPTO(EVP_CIPHER_CTX_new)();
    }

    void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* a0)
    {
        QUOR_CRYPTO(EVP_CIPHER_CTX_free)(a0);
    }

    int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* a0, int a1, int a2, void* a3)
    {
        return QUOR_CRYPTO(EVP_CIPHER_CTX_ctrl)(a0, a1, a2, a3);
    }

    const EVP_CIPHER* EVP_aes_256_gcm(void)
    {
        return QUOR_CRYPTO(EVP_aes_256_gcm)();
    }

    int EVP_EncryptInit_ex(EVP_CIPHER_CTX* a0, const EVP_CIPHER* a1, ENGINE* a2, const unsigned char* a3,
                           const unsigned char* a4)
    {
        return QUOR_CRYPTO(EVP_EncryptInit_ex)(a0, a1, a2, a3, a4);
    }

    int EVP_EncryptUpdate(EVP_CIPHER_CTX* a0, unsigned char* a1, int* a2, const unsigned char* a3, int a4)
    {
        return QUOR_CRYPTO(EVP_EncryptUpdate)(a0, a1, a2, a3, a4);
    }

    int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* a0, unsigned char* a1, int* a2)
    {
        return QUOR_CRYPTO(EVP_EncryptFinal_ex)(a0, a1, a2);
    }

    int EVP_DecryptInit_ex(EVP_CIPHER_CTX* a0, const EVP_CIPHER* a1, ENGINE* a2, const unsigned char* a3,
                           const unsigned char* a4)
    {
        return QUOR_CRYPTO(EVP_DecryptInit_ex)(a0, a1, a2, a3, a4);
    }

    int EVP_DecryptUpdate(EVP_CIPHER_CTX* a0, unsigned char* a1, int* a2, const unsigned char* a3, int a4)
    {
        return QUOR_CRYPTO(EVP_DecryptUpdate)(a0, a1, a2, a3, a4);
    }

    int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* a0, unsigned char* a1, int* a2)
    {
        return QUOR_CRYPTO(EVP_DecryptFinal_ex)(a0, a1, a2);
    }

    int RAND_bytes(unsigned char* a0, int a1)
    {
        return QUOR_CRYPTO(RAND_bytes)(a0, a1);
    }

    void OPENSSL_cleanse(void* a0, size_t a1)
    {
        QUOR_CRYPTO(OPENSSL_cleanse)(a0, a1);
    }

} // extern "C"

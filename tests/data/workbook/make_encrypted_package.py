#!/usr/bin/env python3
"""Writes an encrypted-package container as an encrypted .xlsx arrives: a
compound file whose root holds the streams "EncryptionInfo" (agile encryption,
version 4.4) and "EncryptedPackage". The LibreOffice here cannot save an
encrypted .xlsx, so the container is built from its published layout; the
payload is random, so no password opens it. python3-msoffcrypto-tool checks
that it sees an encrypted OOXML file.

usage: make_encrypted_package.py <output.xlsx>
"""
import os
import struct
import sys

SECTOR = 512
FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD

xml = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
       b'<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
       b'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
       b'<keyData saltSize="16" blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" '
       b'cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" saltValue="AAAAAAAAAAAAAAAAAAAAAA=="/>'
       b'<dataIntegrity encryptedHmacKey="AAAAAAAAAAAAAAAAAAAAAA==" encryptedHmacValue="AAAAAAAAAAAAAAAAAAAAAA=="/>'
       b'<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
       b'<p:encryptedKey spinCount="100000" saltSize="16" blockSize="16" keyBits="256" hashSize="64" '
       b'cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" '
       b'saltValue="AAAAAAAAAAAAAAAAAAAAAA==" encryptedVerifierHashInput="AAAAAAAAAAAAAAAAAAAAAA==" '
       b'encryptedVerifierHashValue="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" '
       b'encryptedKeyValue="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="/></keyEncryptor></keyEncryptors>'
       b'</encryption>')
info = struct.pack("<HHI", 4, 4, 0x40) + xml
info += b" " * (4096 - len(info))  # XML may end in blanks; 4096 bytes keep it out of the mini stream
package = struct.pack("<Q", 4096) + os.urandom(4096)
streams = [("EncryptionInfo", info), ("EncryptedPackage", package)]

def sectors(n):
    return (n + SECTOR - 1) // SECTOR

# Sector 0: allocation table; sector 1: directory; then the streams.
fat = [FATSECT, END]
starts = []
for _, data in streams:
    first = len(fat)
    count = sectors(len(data))
    starts.append(first)
    fat += [first + i + 1 for i in range(count - 1)] + [END]
fat += [FREE] * (SECTOR // 4 - len(fat))
assert len(fat) == SECTOR // 4

def entry(name, kind, left, right, child, start, size):
    encoded = name.encode("utf-16-le") + b"\0\0" if name else b""
    e = encoded.ljust(64, b"\0")
    e += struct.pack("<HBB", len(encoded), kind, 1)
    e += struct.pack("<III", left, right, child)
    e += b"\0" * 16 + b"\0" * 4 + b"\0" * 16
    e += struct.pack("<IQ", start, size)
    return e

directory = entry("Root Entry", 5, FREE, FREE, 1, END, 0)
directory += entry("EncryptionInfo", 2, FREE, 2, FREE, starts[0], len(info))
directory += entry("EncryptedPackage", 2, FREE, FREE, FREE, starts[1], len(package))
directory += entry("", 0, FREE, FREE, FREE, 0, 0)

header = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + b"\0" * 16
header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, END, 0, END, 0)
header += struct.pack("<I", 0) + struct.pack("<I", FREE) * 108
assert len(header) == SECTOR

out = header + b"".join(struct.pack("<I", x) for x in fat) + directory
for _, data in streams:
    out += data + b"\0" * (sectors(len(data)) * SECTOR - len(data))
with open(sys.argv[1], "wb") as f:
    f.write(out)

import msoffcrypto
with open(sys.argv[1], "rb") as f:
    office = msoffcrypto.OfficeFile(f)
    assert office.format == "ooxml" and office.is_encrypted(), "not seen as an encrypted package"

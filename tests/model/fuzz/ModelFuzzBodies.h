// The body of the model file fuzz target, shared with the corpus replay of
// the ordinary test build: the bytes are read as a model file, the model is
// written back, read again and written again; the two writes must be equal
// (sealed values, which take a new nonce at every write, compared as one
// token). The model file lives in a folder the caller owns, which also holds
// the settings store (QUOR_SETTINGS_DIR), so nothing of the user's is read.
#pragma once

#include "model/LegacyModelConversion.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// Every sealed value as one token.
inline std::string FuzzSealedAsOneToken(std::string text)
{
    for (size_t p = text.find("QPT1:"); p != std::string::npos; p = text.find("QPT1:", p + 1))
    {
        size_t end = text.find('<', p);
        text.replace(p, (end == std::string::npos ? text.size() : end) - p, "QPT1:sealed");
    }
    return text;
}

// Reads `bytes` as the model file of `folder` and writes the model as text.
inline bool FuzzLoadAndWrite(const std::string& folder, const std::string& bytes, std::string& written)
{
    const std::string path = folder + "/QuorModel.qorx";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    CQuorModelFile model;
    model.m_bUnattended = true;
    model.m_bSaveAllowed = false;
    model.m_bConversionAccepted = false;
    model.m_bArchiveBeforeConversion = true;
    if (!model.LoadFromDirectory("Fuzz", CString(folder)))
        return false;
    written = model.BuildXmlText("18.2.0", "");
    return true;
}

// False when the second write differs from the first (both are handed back).
inline bool FuzzModelFileRoundTrip(const std::string& folder, const uint8_t* data, size_t size, std::string& saved,
                                   std::string& again)
{
    std::string first, second;
    if (!FuzzLoadAndWrite(folder, std::string(reinterpret_cast<const char*>(data), size), first))
        return true;
    saved = FuzzSealedAsOneToken(first);
    if (!FuzzLoadAndWrite(folder, first, second))
        return false;
    again = FuzzSealedAsOneToken(second);
    return again == saved;
}

// An older model's quormodl.ini, read into the settings of a model of every type.
inline void FuzzLegacyModelIni(const std::string& folder, const uint8_t* data, size_t size)
{
    const std::string path = folder + "/quormodl.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (int type = 0; type < 4; ++type)
    {
        CQuorModelFile model;
        ReadLegacyModelIni(CString(path), type, model);
    }
}

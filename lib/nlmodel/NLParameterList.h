// Typed parameter lists: the values of external-model block parameters that
// a nonlinear run hands to its solves (and, as "UpdExtModelParams.bin", to
// the solver processes of a parallel run). A parameter holds one value of
// one type (0 bool, 1 integer, 2 double, 3 string), its place (index, block
// index), a name and a text, and two marks: excluded (not applied) and
// changed (applied since the list was made).
//
// The file: magic "NLP1", version, the count, then per parameter its type,
// index, block index, marks, name, text and value, then the CRC-32 of every
// byte before it; written through a temporary name. A damaged file throws
// QVT_Exception naming file, section and offset, and the list stays as it
// was.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

enum NLParameterType
{
    kNLParameterBool = 0,
    kNLParameterInteger = 1,
    kNLParameterDouble = 2,
    kNLParameterString = 3,
};

class NLParameter
{
public:
    void SetBool(bool value);
    void SetInteger(int value);
    void SetDouble(double value);
    void SetString(const std::string& value);
    int GetType() const { return m_nType; }
    // False (the value left as it was) when the parameter has another type.
    bool GetBool(bool& value) const;
    bool GetInteger(int& value) const;
    bool GetDouble(double& value) const;
    bool GetString(std::string& value) const;
    // Takes the value (and its type) of another parameter.
    void SetValueFrom(const NLParameter& other);
    bool SameValue(const NLParameter& other) const;

    int m_nIndex = 0;
    int m_nBlockIndex = 0;
    std::string m_strName;
    std::string m_strText;
    bool m_bExcluded = false;
    bool m_bChanged = false;

private:
    friend class NLParameterList;
    int m_nType = kNLParameterDouble;
    double m_dNumber = 0; // bool, integer and double values
    std::string m_strValue;
};

class NLParameterList
{
public:
    // A new parameter, not yet in the list.
    static std::unique_ptr<NLParameter> CreateParameter(const std::string& name, int blockIndex = 0);
    // Adds the parameter; false (the parameter dropped) when the list holds
    // one of that block and name already.
    bool AddParameter(std::unique_ptr<NLParameter> parameter);
    NLParameter* FindParameter(int blockIndex, const std::string& name);
    const NLParameter* FindParameter(int blockIndex, const std::string& name) const;
    const std::vector<std::unique_ptr<NLParameter>>& Parameters() const { return m_Parameters; }
    int GetCount() const { return static_cast<int>(m_Parameters.size()); }

    // Takes the values of `updates`: a parameter of the list that `updates`
    // holds (by block and name) and that is not excluded there gets its
    // value, marked changed when the value differs; parameters the list
    // lacks are added, marked changed. The number of parameters changed.
    int Apply(const NLParameterList& updates);

    void WriteToStream(std::ostream& out) const;
    std::string Serialize() const;
    // Reads a list written by WriteToStream; `file` names it in a failure.
    void ReadFromStream(std::istream& in, const std::string& file);
    bool SaveToFile(const std::string& path, std::string& error) const;
    void RestoreFromFile(const std::string& path);
    void Destroy() { m_Parameters.clear(); }

private:
    std::vector<std::unique_ptr<NLParameter>> m_Parameters;
};

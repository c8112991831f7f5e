// A rigorous model description: an XML file naming a simulator's unit model,
// the planning submodel that stands for it, the unit template it follows and
// its variables, each with a tag, units, a type, limits and named value
// vectors. The submodel case tool writes the vectors into a worksheet grid,
// one row per variable (GetRowHeader) and one column per vector name.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

#include <memory>
#include <vector>

class CXmlElement;

class CRigorousModelVector : public CObject
{
public:
    explicit CRigorousModelVector(const CString& name) : m_strName(name) {}
    ~CRigorousModelVector() override = default;

    CString m_strName;
    double m_dValue = 1e30;
};

class CRigorousModelVariable : public CObject
{
public:
    CRigorousModelVariable(const CString& name, const CString& units, const CString& description);
    CRigorousModelVariable(const CString& name, const CString& units, const CString& description, int nType,
                           double dHighLimit, double dLowLimit);
    // With a tag: the form the file reader uses.
    static std::unique_ptr<CRigorousModelVariable> WithTag(const CString& name, const CString& tag,
                                                           const CString& units, const CString& description);
    ~CRigorousModelVariable() override = default;

    // "Independent" 0, "Dependent" 1 (case ignored), anything else -1.
    static int ParseVarType(const CString& text);
    // 0 "IndepVar", 1 "DepVar", otherwise empty.
    static CString GetVarTypeName(int nType);
    void SetVarType(const CString& text) { m_nType = ParseVarType(text); }
    // "*Type=<type name>,Id=<name>,RxTag=<tag>,Units=<units>".
    CString GetRowHeader() const;
    bool IsEqual(const CRigorousModelVariable& other) const;
    bool IsLess(const CRigorousModelVariable& other) const;

    std::vector<std::unique_ptr<CRigorousModelVector>> m_vectors;
    CString m_strName;
    CString m_strUnits;
    CString m_strDescription;
    CString m_strTag;
    int m_nType = -1;
    double m_dHighLimit = 1e30;
    double m_dLowLimit = 1e30;
};

int CompareRigorousModelVectors(const CRigorousModelVector& a, const CRigorousModelVector& b);
int CompareRigorousModelVariables(const CRigorousModelVariable& a, const CRigorousModelVariable& b);

class CRigorousModel : public CObject
{
public:
    CRigorousModel() = default;
    explicit CRigorousModel(const CString& path) { LoadFromFile(path); }
    CRigorousModel(const CString& modelName, const CString& submodelName, int nTemplate)
        : m_strSubmodelName(submodelName), m_strModelName(modelName), m_nTemplate(nTemplate)
    {
    }
    ~CRigorousModel() override = default;

    // Reads the file. A file that is not well-formed XML leaves the model
    // as it was, with the reason (file and line) in GetLoadError; the layout
    // is read in file order and a file without "RigorousModel" holds nothing.
    bool LoadFromFile(const CString& path);
    const CString& GetLoadError() const { return m_strLoadError; }

    // "FCCU1".."FCCU8" 0-7, "REFM1".."REFM6" 8-13, "HYDR1".."HYDR4" 14-17 (case ignored), else -1.
    static int ParseTemplate(const CString& text);
    void SetTemplate(const CString& text) { m_nTemplate = ParseTemplate(text); }

    std::vector<std::unique_ptr<CRigorousModelVariable>> m_variables;
    CString m_strSubmodelName;
    CString m_strModelName;
    int m_nTemplate = -1;

private:
    CString m_strLoadError;
};

// XML helpers of the reader.
CString ReadXmlAttributeText(const CXmlElement& node, const CString& name);
CString ReadXmlNodeText(const CXmlElement& node);
double ReadXmlNodeNumber(const CXmlElement& node);

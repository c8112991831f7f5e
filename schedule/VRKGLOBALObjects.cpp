/*
 * Builds, archives and prints the harbors, refineries, depots, pipelines, units, modes and crude
 * tanks. Constructors fill the members, Serialize moves them to or from the archive, and
 * DumpToFile writes them as text. Per-period arrays hold a value without a period label in slot 0
 * and the periods in slots 1 to N, so a dump over N periods needs N + 1 entries in the values and
 * in the labels. Pipelines and crude tanks keep one extra number as the first entry of their
 * variant list, which reaches the archive through the generic lists.
 */
#include "schedule/VRKGLOBALObjects.h"

#include "schedule/VRKMaterialObject.h"

using namespace vrk;

namespace vrk
{
// The type is tested before iVal is read, because a variant of another type holds other data
// there. An empty list and a first entry that is not VT_I2 both give -9999, so callers cannot tell
// these from a stored -9999.
int FirstShortVariant(const CVRKVariantArray& variants)
{
    if (variants.GetSize() > 0 && variants[0].vt == VT_I2)
        return variants[0].iVal;
    return -9999;
}
} // namespace vrk

namespace
{
// Slot 0 with the plain label, then slots 1 to N with the period's label.
void LimitLine(FILE* pFile, const char* I, const char* pszFirst, const char* pszPeriod, const CVRKDoubleArray& a, int N,
               const CStringArray* pLabels)
{
    Put(pFile, pszFirst, I, a.GetAt(0));
    for (int p = 1; p <= N; ++p)
    {
        // A null pLabels counts as size 0, so the first period throws before the pointer is used;
        // with N = 0 no labels are needed. For N = 3 the labels must have 4 entries, of which
        // entry 0 is not printed. With only 3 entries the check throws at p = 3, after slots 0 to
        // 2 have been written.
        CheckIndex(p, pLabels ? pLabels->GetSize() : 0);
        Put(pFile, pszPeriod, pLabels->GetAt(p).GetString(), a.GetAt(p));
    }
    fputs("\n", pFile);
}
} // namespace

// Here nSlots is the number of entries itself, while the pipeline and unit constructors take a
// number of periods and add one. A harbor dumped over 12 periods needs nSlots of at least 13.
CVRKGLOBALHarborObject::CVRKGLOBALHarborObject(int nSlots)
{
    SizeUnset(m_adMin, nSlots);
    SizeUnset(m_adMax, nSlots);
    SizeUnset(m_adTarget, nSlots);
}

// The delegated constructor sizes the three arrays. A delegating constructor cannot also
// initialize members in its list, so the fields are assigned in the body.
CVRKGLOBALHarborObject::CVRKGLOBALHarborObject(CString strID, CString strText, bool bEnabled, bool bSumUpTanks,
                                               int nSlots)
    : CVRKGLOBALHarborObject(nSlots)
{
    m_strID = strID;
    m_strText = strText;
    m_bEnabled = bEnabled;
    m_bSumUpTanks = bSumUpTanks;
}

// The coordinates and m_pMaterialObject are not part of the record, so loading leaves them as they
// were and they must be set separately.
void CVRKGLOBALHarborObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strID);
    Io(ar, m_strText);
    IoByteFlag(ar, m_bEnabled);
    IoByteFlag(ar, m_bSumUpTanks);
    Io(ar, m_adMin);
    Io(ar, m_adMax);
    Io(ar, m_adTarget);
    CheckSchema(ar, nSchema, 0, "CVRKGLOBALHarborObject");
}

void CVRKGLOBALHarborObject::DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                                        bool)
{
    const char* I = strIndent.GetString();
    // A width such as %3s pads but does not cut, so First does the cutting: the ID ABCDE prints as
    // ABC, and A as two spaces and A. MaxShips and TimeWindow print a constant 0.
    Put(pFile,
        "%sID: %3s   Text: %-15s   Enabled: %i   SumUpTanks: %i   MaxShips: %i   TimeWindow: %i   Left: %4i   Right: "
        "%4i   Top: %4i   Bottom: %4i\n",
        I, First(m_strID, 3).GetString(), First(m_strText, 15).GetString(), m_bEnabled ? 1 : 0, m_bSumUpTanks ? 1 : 0,
        0, 0, m_nLeft, m_nRight, m_nTop, m_nBottom);
    // An unset limit prints as -9999.000, nine characters in a field of seven, so the columns
    // after it shift by two.
    LimitLine(pFile, I, "%s   MIN : %7.3f  ", "MIN%s : %7.3f  ", m_adMin, nPeriods, pPeriodLabels);
    LimitLine(pFile, I, "%s   MAX : %7.3f  ", "MAX%s : %7.3f  ", m_adMax, nPeriods, pPeriodLabels);
    LimitLine(pFile, I, "%s   TARG: %7.3f  ", "TARG%s: %7.3f  ", m_adTarget, nPeriods, pPeriodLabels);
    // The name is read through the pointer, so a material set here must still exist when the
    // harbor is dumped.
    if (m_pMaterialObject)
        Put(pFile, "%s   m_pMaterialObject: %s [%x]", I, m_pMaterialObject->m_strName.GetString(),
            AddressOf(m_pMaterialObject));
    else
        Put(pFile, "%s   m_pMaterialObject: NULL", I);
    fputs("\n\n", pFile);
}

// Both kinds of site share this record layout. The template argument supplies the class name for
// the message about an unknown schema, so a record does not tell which kind wrote it.
template <const char* CLASS_NAME>
void CVRKGLOBALSite<CLASS_NAME>::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strID);
    Io(ar, m_strIDForExcel);
    Io(ar, m_strText);
    IoByteFlag(ar, m_bEnabled);
    CheckSchema(ar, nSchema, 0, CLASS_NAME);
}

// A site has no per-period values, so the period count and the labels are ignored and the labels
// may be null.
template <const char* CLASS_NAME>
void CVRKGLOBALSite<CLASS_NAME>::DumpToFile(FILE* pFile, CString strIndent, int, const CStringArray*, bool)
{
    Put(pFile,
        "%sID: %3s   Text: %-15s   Enabled: %i   IDForExcel: %s   Left: %4i   Right: %4i   Top: %4i   Bottom: %4i\n",
        strIndent.GetString(), First(m_strID, 3).GetString(), First(m_strText, 15).GetString(), m_bEnabled ? 1 : 0,
        m_strIDForExcel.GetString(), m_nLeft, m_nRight, m_nTop, m_nBottom);
}

// The member bodies are defined in this source file, so other sources can link only against the
// instances made here. A further kind of site needs its own line.
template class CVRKGLOBALSite<kVRKGLOBALRefineryObject>;
template class CVRKGLOBALSite<kVRKGLOBALDepotObject>;

// Slot 0 of the variants holds the PSPAN number, so a new pipeline reports 0 instead of the -9999
// that an empty list gives.
CVRKGLOBALPipelineObject::CVRKGLOBALPipelineObject()
{
    m_arrVariants.Add(ShortVariant(0));
}

CVRKGLOBALPipelineObject::CVRKGLOBALPipelineObject(int nPeriods) : CVRKGLOBALPipelineObject()
{
    SizeUnsetLimits(m_adMinRate, m_adMaxRate, nPeriods);
}

// This constructor does not delegate to the default one. That one would already have put 0 in slot
// 0, nPSPAN would land in slot 1, and GetPSPAN would return 0.
CVRKGLOBALPipelineObject::CVRKGLOBALPipelineObject(CString strID, CString strText, CString strFrom, CString strTo,
                                                   CString strIDForExcel, int nPipelineType, double dPipelineTime,
                                                   double dMinBatch, double dMinBatchIdle,
                                                   const CVRKDoubleArray& adMinRate, const CVRKDoubleArray& adMaxRate,
                                                   CString strType, bool bEnabled, bool bEqualRates, int nVol,
                                                   int nMaxCrudeTypes, short nPSPAN)
    : m_strID(strID), m_strText(strText), m_strFrom(strFrom), m_strTo(strTo), m_strIDForExcel(strIDForExcel),
      m_nPipelineType(nPipelineType), m_bEnabled(bEnabled), m_bEqualRates(bEqualRates), m_dPipelineTime(dPipelineTime),
      m_dMinBatch(dMinBatch), m_dMinBatchIdle(dMinBatchIdle), m_strType(strType), m_nVol(nVol),
      m_nMaxCrudeTypes(nMaxCrudeTypes)
{
    m_arrVariants.Add(ShortVariant(nPSPAN));
    // The arrays take the length the caller passes; nothing here extends them to the number of
    // periods.
    CopyValues(m_adMinRate, adMinRate);
    CopyValues(m_adMaxRate, adMaxRate);
}

int CVRKGLOBALPipelineObject::GetPSPAN() const
{
    return FirstShortVariant(m_arrVariants);
}

// PSPAN has no field of its own in the record. Loading replaces the variants that the constructor
// added, so GetPSPAN then depends on what the file holds in slot 0.
void CVRKGLOBALPipelineObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    for (CString* s : {&m_strID, &m_strText, &m_strFrom, &m_strTo, &m_strIDForExcel})
        Io(ar, *s);
    Io(ar, m_nPipelineType);
    IoByteFlag(ar, m_bEnabled);
    IoByteFlag(ar, m_bEqualRates);
    Io(ar, m_dPipelineTime);
    Io(ar, m_dMinBatch);
    Io(ar, m_dMinBatchIdle);
    Io(ar, m_adMinRate);
    Io(ar, m_adMaxRate);
    Io(ar, m_strType);
    Io(ar, m_nVol);
    Io(ar, m_nMaxCrudeTypes);
    CheckSchema(ar, nSchema, 0, "CVRKGLOBALPipelineObject");
}

namespace
{
void RateLines(FILE* pFile, const char* I, const CVRKDoubleArray& adMinRate, const CVRKDoubleArray& adMaxRate, int N,
               const CStringArray* pLabels)
{
    // The tuples hold pointers to the arrays because std::tuple would otherwise store a copy of
    // each one. The first pass prints the minimum rates, the second the maximum rates.
    for (auto [first, period, rates] : {std::tuple{"MinRate: %6.2f   ", "MinRate%s: %6.2f   ", &adMinRate},
                                        std::tuple{"MaxRate: %6.2f   ", "MaxRate%s: %6.2f   ", &adMaxRate}})
    {
        // The indent is written separately because the patterns for slot 0 have no place for it.
        Put(pFile, "%s          ", I);
        Put(pFile, first, rates->GetAt(0));
        for (int p = 1; p <= N; ++p)
        {
            // The same rule as in LimitLine: labels are required as soon as N is at least 1, and
            // entry p must exist.
            CheckIndex(p, pLabels ? pLabels->GetSize() : 0);
            Put(pFile, period, pLabels->GetAt(p).GetString(), rates->GetAt(p));
        }
        fputs("\n", pFile);
    }
    fputs("\n", pFile);
}
} // namespace

void CVRKGLOBALPipelineObject::DumpToFile(FILE* pFile, CString strIndent, int nPeriods,
                                          const CStringArray* pPeriodLabels, bool)
{
    const char* I = strIndent.GetString();
    Put(pFile,
        "%sID: %3s   Text: %-15s   From: %3s   To: %3s   IDForExcel: %s   Enabled: %i   EqualRates: %i   "
        "PipelineType: %i   PipelineTime: %6.2f   MinBatch: %6.2f   MinBatchIdle: %6.2f   Type: %1s   Vol: %i   "
        "MaxCrudeTypes: %i   PSPAN: %i   Right: %3i   Top: %3i   Bottom: %3i\n",
        I, First(m_strID, 3).GetString(), First(m_strText, 15).GetString(), First(m_strFrom, 3).GetString(),
        First(m_strTo, 3).GetString(), m_strIDForExcel.GetString(), m_bEnabled ? 1 : 0, m_bEqualRates ? 1 : 0,
        m_nPipelineType, m_dPipelineTime, m_dMinBatch, m_dMinBatchIdle, First(m_strType, 1).GetString(), m_nVol,
        m_nMaxCrudeTypes, GetPSPAN(), m_nRight, m_nTop, m_nBottom);
    RateLines(pFile, I, m_adMinRate, m_adMaxRate, nPeriods, pPeriodLabels);
}

// For 12 periods both arrays get 13 entries of -9999.0. Unlike a pipeline, a unit adds no variant.
CVRKGLOBALUnitObject::CVRKGLOBALUnitObject(int nPeriods)
{
    SizeUnsetLimits(m_adMinRate, m_adMaxRate, nPeriods);
}

CVRKGLOBALUnitObject::CVRKGLOBALUnitObject(CString strID, CString strText, CString strRefinery, CString strIDForExcel,
                                           double dMinBatch, double dMinBatchIdle, const CVRKDoubleArray& adMinRate,
                                           const CVRKDoubleArray& adMaxRate, CString strType, bool bEnabled,
                                           bool bEqualRates)
    : m_strID(strID), m_strText(strText), m_strRefinery(strRefinery), m_strIDForExcel(strIDForExcel),
      m_bEnabled(bEnabled), m_bEqualRates(bEqualRates), m_dMinBatch(dMinBatch), m_dMinBatchIdle(dMinBatchIdle),
      m_strType(strType)
{
    CopyValues(m_adMinRate, adMinRate);
    CopyValues(m_adMaxRate, adMaxRate);
}

// The layout resembles the pipeline's but is not interchangeable with it: one refinery text
// replaces the two end points, and the pipeline type, time, volume and crude type count are
// absent.
void CVRKGLOBALUnitObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    for (CString* s : {&m_strID, &m_strText, &m_strRefinery, &m_strIDForExcel})
        Io(ar, *s);
    IoByteFlag(ar, m_bEnabled);
    IoByteFlag(ar, m_bEqualRates);
    Io(ar, m_dMinBatch);
    Io(ar, m_dMinBatchIdle);
    Io(ar, m_adMinRate);
    Io(ar, m_adMaxRate);
    Io(ar, m_strType);
    CheckSchema(ar, nSchema, 0, "CVRKGLOBALUnitObject");
}

void CVRKGLOBALUnitObject::DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                                      bool)
{
    const char* I = strIndent.GetString();
    Put(pFile,
        "%sID: %3s   Text: %-15s   Refinery: %3s   IDForExcel: %s   Enabled: %i   EqualRates: %i   MinBatch: %6.2f   "
        "MinBatchIdle: %6.2f   Type: %1s   Right: %3i   Top: %3i   Bottom: %3i\n",
        I, First(m_strID, 3).GetString(), First(m_strText, 15).GetString(), First(m_strRefinery, 3).GetString(),
        m_strIDForExcel.GetString(), m_bEnabled ? 1 : 0, m_bEqualRates ? 1 : 0, m_dMinBatch, m_dMinBatchIdle,
        First(m_strType, 1).GetString(), m_nRight, m_nTop, m_nBottom);
    RateLines(pFile, I, m_adMinRate, m_adMaxRate, nPeriods, pPeriodLabels);
}

// Both entry lists start empty and are filled after construction or by loading.
CVRKGLOBALModeObject::CVRKGLOBALModeObject(CString strID, CString strIDForExcel, CString strText, CString strUnit,
                                           CString strPipeline, double dStart, double dMinBatch)
    : m_strID(strID), m_strIDForExcel(strIDForExcel), m_strText(strText), m_strUnit(strUnit),
      m_strPipeline(strPipeline), m_dStart(dStart), m_dMinBatch(dMinBatch)
{
}

void CVRKGLOBALModeObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    for (CString* s : {&m_strID, &m_strIDForExcel, &m_strText, &m_strUnit, &m_strPipeline})
        Io(ar, *s);
    Io(ar, m_dStart);
    Io(ar, m_dMinBatch);
    // Each list is a count followed by its records. Loading deletes the old entries of a list
    // before reading the new ones, so a failure in the second list leaves the first already
    // replaced.
    SerializeOwnedList<CVRKTextValueObject>(ar, m_lstGLOBALModeEntries);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_lstModelTxtColumns);
    CheckSchema(ar, nSchema, 0, "CVRKGLOBALModeObject");
}

void CVRKGLOBALModeObject::DumpToFile(FILE* pFile, CString strIndent, int, const CStringArray*, bool)
{
    const char* I = strIndent.GetString();
    Put(pFile,
        "%sID: %3s   IDForExcel: %1s   Text: %-15s   Unit: %3s   Pipeline: %4s   Start: %6.2f   MinBatch: %6.2f   ", I,
        First(m_strID, 3).GetString(), First(m_strIDForExcel, 1).GetString(), First(m_strText, 15).GetString(),
        First(m_strUnit, 45).GetString(), First(m_strPipeline, 3).GetString(), m_dStart, m_dMinBatch);
    fputs("\n", pFile);
    Put(pFile, "%s    ListGLOBALModeEntries:\n", I);
    // Both lists hold the same class but show different members: this one prints the row with its
    // number, the one below the row with its column text.
    for (POSITION pos = m_lstGLOBALModeEntries.GetHeadPosition(); pos;)
    {
        const CVRKTextValueObject* p = m_lstGLOBALModeEntries.GetNext(pos);
        Put(pFile, "%s       <%s>: %6.2f\n", I, p->m_strRow.GetString(), p->m_dValue);
    }
    Put(pFile, "%s    ModelTxtColumns:\n", I);
    for (POSITION pos = m_lstModelTxtColumns.GetHeadPosition(); pos;)
    {
        const CVRKTextValueObject* p = m_lstModelTxtColumns.GetNext(pos);
        Put(pFile, "%s       %s: %s\n", I, p->m_strRow.GetString(), p->m_strColumn.GetString());
    }
    fputs("\n", pFile);
}

// Slot 0 of the variants holds the background color, and -9999 marks it as not set; DumpToFile
// prints that as blanks.
CVRKGLOBALCrudeTankObject::CVRKGLOBALCrudeTankObject()
{
    m_arrVariants.Add(ShortVariant(-9999));
}

// Delegation fits here because no parameter sets the color, so the -9999 in slot 0 is meant to
// stay.
CVRKGLOBALCrudeTankObject::CVRKGLOBALCrudeTankObject(CString strID, CString strText, CString strRefinery,
                                                     CString strDepot, int nMaxMixComponents, double dMinCompSize,
                                                     double dFixBatchSize, double dMinBatchSize, double dMaxBatchSize,
                                                     CString strIDForExcel, double dMaxETADifference)
    : CVRKGLOBALCrudeTankObject()
{
    m_strID = strID;
    m_strText = strText;
    m_strRefinery = strRefinery;
    m_strDepot = strDepot;
    m_nMaxMixComponents = nMaxMixComponents;
    m_dMinCompSize = dMinCompSize;
    m_dFixBatchSize = dFixBatchSize;
    m_dMinBatchSize = dMinBatchSize;
    m_dMaxBatchSize = dMaxBatchSize;
    m_strIDForExcel = strIDForExcel;
    m_dMaxETADifference = dMaxETADifference;
}

int CVRKGLOBALCrudeTankObject::GetBGColor() const
{
    return FirstShortVariant(m_arrVariants);
}

// The color travels in the variants ahead of the named fields. The Excel ID sits between the
// maximum batch size and the ETA difference, and that place is part of the format.
void CVRKGLOBALCrudeTankObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    for (CString* s : {&m_strID, &m_strText, &m_strRefinery, &m_strDepot})
        Io(ar, *s);
    Io(ar, m_nMaxMixComponents);
    for (double* d : {&m_dMinCompSize, &m_dFixBatchSize, &m_dMinBatchSize, &m_dMaxBatchSize})
        Io(ar, *d);
    Io(ar, m_strIDForExcel);
    Io(ar, m_dMaxETADifference);
    CheckSchema(ar, nSchema, 0, "CVRKGLOBALCrudeTankObject");
}

void CVRKGLOBALCrudeTankObject::DumpToFile(FILE* pFile, CString strIndent, int, const CStringArray*, bool)
{
    // Blanks as wide as the number field keep the columns aligned: 5 prints as two spaces and 5,
    // and -9999 as three spaces.
    auto count = [](int n)
    {
        CString s;
        if (n == -9999)
            s = "   ";
        else
            s.Format("%3i", n);
        return s;
    };
    // The unset value is a parameter because the four sizes use 9999.0 and the ETA difference uses
    // -9999.0. The comparison is exact, so a size of -9999.0 would be printed as a number. A size
    // of 12.5 prints as 12.500 after three spaces.
    auto size = [](double d, double dUnset)
    {
        CString s;
        if (d == dUnset)
            s = "         ";
        else
            s.Format("%9.3f", d);
        return s;
    };
    // The texts returned by First, count and size are temporaries that live until the end of this
    // statement, so their GetString pointers stay valid during the call. Storing such a pointer in
    // a variable beforehand would leave it dangling.
    Put(pFile,
        "%sTank: %3s %-15s   Refinery: %3s   Depot: %3s   MaxMixComponents: %s   MinCompSize: %s   FixBatchSize: %s   "
        "MinBatchSize: %s   MaxBatchSize: %s   IDForExcel: %s   MaxETADifference: %s   BGColor: %s\n",
        strIndent.GetString(), First(m_strID, 3).GetString(), First(m_strText, 15).GetString(),
        First(m_strRefinery, 3).GetString(), First(m_strDepot, 3).GetString(), count(m_nMaxMixComponents).GetString(),
        size(m_dMinCompSize, 9999.0).GetString(), size(m_dFixBatchSize, 9999.0).GetString(),
        size(m_dMinBatchSize, 9999.0).GetString(), size(m_dMaxBatchSize, 9999.0).GetString(),
        m_strIDForExcel.GetString(), size(m_dMaxETADifference, -9999.0).GetString(), count(GetBGColor()).GetString());
}

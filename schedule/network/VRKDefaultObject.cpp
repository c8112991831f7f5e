/*
 * Holds a record as a type number and an array of variants, and writes it as one line of a text
 * dump. The type picks one of eight layouts in FormatLine, which reads fixed positions of the
 * array through CEntries, where the index and the variant's type are checked. WriteText puts the
 * finished line into the file and writes nothing for a type without a layout.
 */
#include "schedule/network/VRKDefaultObject.h"

using namespace vrk;

// The order of these calls is the stored layout: schema number, lists, then type. Reordering them
// would make existing archives read wrongly.
void CVRKDefaultObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_nType);
    CheckSchema(ar, nVersion, 0, "CVRKDefaultObject");
}

void CVRKDefaultObject::CopyFrom(const CVRKDefaultObject& s)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_nType = s.m_nType;
}

namespace
{
// The entries as the dump reads them. An entry of another type than its use
// expects is shown as 0, an empty text or date 0, never read as a type it
// does not hold.
class CEntries
{
public:
    // Keeps a reference, so the object must not outlive the array; FormatLine uses it within one
    // call.
    explicit CEntries(const CVRKVariantArray& variants) : m_variants(variants) {}

    // The other readers go through here, so the index is checked before the array is touched.
    const COleVariant& At(int i) const
    {
        CheckIndex(i, m_variants.GetSize());
        return m_variants[i];
    }
    // Only 16-bit integers count: a VT_I4 entry is shown as 0 too.
    int Int(int i) const { return At(i).vt == VT_I2 ? At(i).iVal : 0; }
    // A negative nFirst returns the whole text. The cut is needed because a format such as %-15s
    // pads short texts but does not shorten long ones, which would push the later columns out of
    // line.
    CString Text(int i, int nFirst = -1) const
    {
        const CString text = At(i).vt == VT_BSTR ? CStringFromBstr(At(i).bstrVal) : CString();
        return nFirst < 0 ? text : text.Left(nFirst);
    }
    // An OLE date is a double counting days, so numbers and dates share this reader and Date and
    // Day can build on it.
    double Num(int i) const
    {
        const COleVariant& v = At(i);
        return v.vt == VT_R8 ? v.dblVal : v.vt == VT_DATE ? v.date : 0.0;
    }
    // An entry that is neither number nor date gives 0, which is the OLE date 30.12.1899.
    CString Date(int i) const { return COleDateTime(Num(i)).Format("%d.%m.%Y %H:%M:%S"); }
    CString Day(int i) const { return COleDateTime(Num(i)).Format("%d.%m.%Y"); }
    // Zero and negative values are shown as six blanks. %6.1f sets only a minimum width, so nFirst
    // cuts larger numbers: 12.5 gives "  12.5", while 12345.6 with nFirst 6 gives "12345.".
    CString Pos(int i, int nFirst = -1) const
    {
        CString text = "      ";
        if (Num(i) > 0.0)
            text.Format("%6.1f", Num(i));
        return nFirst < 0 ? text : text.Left(nFirst);
    }
    // Midnight of 1 January 2000 is shown as blanks instead of a date; the blanks keep the
    // following columns in place.
    CString Date2000(int i) const
    {
        COleDateTime y2000;
        y2000.SetDateTime(2000, 1, 1, 0, 0, 0);
        if (COleDateTime(Num(i)) == y2000)
            return "                   ";
        return Date(i);
    }

private:
    const CVRKVariantArray& m_variants;
};
} // namespace

CString CVRKDefaultObject::FormatLine(const CString& strPrefix) const
{
    const CEntries e(m_arrVariants);
    const char* P = strPrefix.GetString();
    CString line;
    // Arguments must match the format in number, order and type, as with printf, hence Int for %i,
    // Num for %f and GetString for %s. The indices follow the array, not the columns: type 1
    // prints entries 9 and 10 before 2 to 4.
    switch (m_nType)
    {
    case 1:
        line.Format("%s%4i | %-15s | %s   %s | %6.1f %6.1f %6.1f | %-15s %-15s %-15s | %-15s   |  %i\n", P, e.Int(0),
                    e.Text(1, 15).GetString(), e.Date(9).GetString(), e.Date(10).GetString(), e.Num(2), e.Num(3),
                    e.Num(4), e.Text(5, 15).GetString(), e.Text(6, 15).GetString(), e.Text(7, 15).GetString(),
                    e.Text(8, 15).GetString(), e.Int(11));
        break;
    case 2:
    {
        line.Format("%s %4i | %s |    %s    |", P, e.Int(0), e.Date(1).GetString(), e.Text(2).GetString());
        // Nine pairs of a text and a number kept nine places apart: m = 0 reads entries 3 and 12,
        // m = 8 reads 11 and 20. Entry 21 then closes the line.
        for (int m = 0; m < 9; ++m)
            line.AppendFormat(" %3s %6s |", e.Text(3 + m, 3).GetString(), e.Pos(12 + m, 6).GetString());
        line.AppendFormat("  %i\n", e.Int(21));
        break;
    }
    case 3:
        line.Format("%s%-15s | %s | %s | %6s | %3s \n", P, e.Text(0, 15).GetString(), e.Date(1).GetString(),
                    e.Date(2).GetString(), e.Pos(3, 6).GetString(), e.Text(4, 3).GetString());
        break;
    case 4:
    {
        line.Format("%s%-15s | %-15s | %s | %s | %s |     %1.0f    |", P, e.Text(0, 15).GetString(),
                    e.Text(1, 15).GetString(), e.Date2000(2).GetString(), e.Date2000(3).GetString(),
                    e.Date2000(4).GetString(), e.Num(5));
        for (int i = 6; i <= 12; ++i)
            line.AppendFormat(" %6.1f |", e.Num(i));
        line.AppendFormat("  %-3s  |   %1.0f   |   %1.0f  | %7.1f |", e.Text(13, 3).GetString(), e.Num(14), e.Num(15),
                          e.Num(31));
        for (int i = 16; i <= 30; ++i)
            line.AppendFormat(" %6.1f |", e.Num(i));
        line.AppendFormat("     %9.3f |X|", e.Num(32));
        // Entry 37 is printed second, so this list cannot become a plain loop from 33 to 40
        // without moving values to other columns.
        for (int i : {33, 37, 34, 35, 36, 38, 39, 40})
            line.AppendFormat(" %9.1f |", e.Num(i));
        line += "\n";
        break;
    }
    case 5:
        line.Format("%s%-15s | %-15s |  %-3s  | %s | %s | %6s | %-15s | %6s | %6s | %6s | %6s | %6s\n", P,
                    e.Text(0, 15).GetString(), e.Text(1, 15).GetString(), e.Text(2, 3).GetString(),
                    e.Date(3).GetString(), e.Date(4).GetString(), e.Pos(5, 6).GetString(), e.Text(6, 15).GetString(),
                    e.Pos(7, 6).GetString(), e.Pos(8, 6).GetString(), e.Pos(9, 6).GetString(), e.Pos(10, 6).GetString(),
                    e.Pos(11, 6).GetString());
        break;
    case 6:
        line.Format("%s%4i | %-15s | %s   %s | %6.1f |  %-3s  | %6.3f |   %-3s   |  %i |  %s | %-50s \n", P, e.Int(0),
                    e.Text(1, 15).GetString(), e.Date(5).GetString(), e.Date(6).GetString(), e.Num(2),
                    e.Text(3, 3).GetString(), e.Num(8), e.Text(4, 15).GetString(), e.Int(10), e.Day(9).GetString(),
                    e.Text(7, 50).GetString());
        break;
    case 7:
        line.Format("%s %4i | %-15s | %s |    %s    |  %3s  | %6.3f | %6s |  %i |  %s | %-50s \n", P, e.Int(0),
                    e.Text(1, 15).GetString(), e.Date(2).GetString(), e.Text(3).GetString(), e.Text(4, 3).GetString(),
                    e.Num(6), e.Pos(8, 6).GetString(), e.Int(9), e.Day(7).GetString(), e.Text(5, 50).GetString());
        break;
    case 8:
        line.Format(
            "%s %4i | %-15s | %-15s |  %3s  | %s | %s |  %i | %6s | %6s | %6s | %6s | %6s | %6s |  %s | %-50s \n", P,
            e.Int(0), e.Text(1, 15).GetString(), e.Text(2, 15).GetString(), e.Text(3, 3).GetString(),
            e.Date(5).GetString(), e.Date(6).GetString(), e.Int(14), e.Pos(7).GetString(), e.Pos(8).GetString(),
            e.Pos(9).GetString(), e.Pos(10).GetString(), e.Pos(11).GetString(), e.Pos(12).GetString(),
            e.Day(13).GetString(), e.Text(4, 50).GetString());
        break;
    // An unknown type leaves the line empty, which WriteText takes as nothing to write.
    default: break;
    }
    return line;
}

void CVRKDefaultObject::WriteText(FILE* pFile, CString strPrefix)
{
    const CString line = FormatLine(strPrefix);
    // The formats already end in a newline and fputs adds none. It also writes the text as it
    // stands, so a percent sign in an entry is not taken as a format.
    if (!line.IsEmpty())
        fputs(line.GetString(), pFile);
}

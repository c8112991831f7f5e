// The objects of a flowsheet drawing: nodes (process submodels, purchases,
// sales, blenders, tanks) and paths (process and utility streams), the group
// objects that stand for several of them at once, and the small records that
// hang off them (link rates, port rates, route segments, stream properties,
// a node's text rows, printing data).
//
// The document's lists of all nodes and all paths own what the readers made;
// a group holds its members without owning them. An object's id is its index
// in the list of all nodes or all paths.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

// Type codes of GetTypeCode and GetMemberTypeCode.
enum FlowsheetTypeCode : int
{
    // Codes of the plain and group classes. A group answers GetTypeCode with its group code and
    // GetMemberTypeCode with the kind of its contents: a group of blenders gives 2 and 7.
    FS_NODE = 0,
    FS_PATH = 1,
    FS_GROUP_NODE = 2,
    FS_GROUP_PATH = 3,
    FS_SALES = 4,
    FS_PURCHASES = 5,
    FS_PROCESS = 6,
    FS_BLENDER = 7,
    FS_TANK = 8,
};

// Link of a node to a downstream node through a path, with the rate where
// the path leaves and where it arrives.
struct CNodePathRate
{
    CNodePathRate(int node, int path, float fromRate, float toRate)
        : m_nNode(node), m_nPath(path), m_fFromRate(fromRate), m_fToRate(toRate)
    {
    }
    void Set(int node, int path, float fromRate, float toRate)
    {
        m_nNode = node;
        m_nPath = path;
        m_fFromRate = fromRate;
        m_fToRate = toRate;
    }
    int m_nNode;
    int m_nPath;
    // Summed up by AddLinkRates when several flows share the same node and path.
    float m_fFromRate;
    float m_fToRate;
};

// Rate of one path in a node's lists. A search stops at the first entry of a path, so a path
// should have a single entry in each list of totals.
struct CPathRate
{
    CPathRate(int path, float rate) : m_nPath(path), m_fRate(rate) {}
    int m_nPath;
    float m_fRate;
};

struct CPathProperty
{
    CPathProperty(const CString& code, float value, BOOL recursed, BOOL atSpecification)
        : m_strCode(code), m_fValue(value), m_bRecursed(recursed), m_bAtSpecification(atSpecification)
    {
    }
    CString m_strCode;
    float m_fValue;
    BOOL m_bRecursed;
    BOOL m_bAtSpecification;
};

// One drawn segment of a routed path (values of the router).
struct CPathPosition
{
    // The order of the arguments differs from the order of the fields, with the target node last.
    // All are int, so the compiler does not notice two that are swapped.
    CPathPosition(int gap, int row, int segment, int side, int node, int slot, int lane, int targetNode)
        : m_nGap(gap), m_nRow(row), m_nSegment(segment), m_nSide(side), m_nNode(node), m_nTargetNode(targetNode),
          m_nSlot(slot), m_nLane(lane)
    {
    }
    // Hands out the values in yet another order than the constructor takes them, and leaves out
    // m_nTargetNode.
    void GetAll(int& node, int& lane, int& gap, int& row, int& segment, int& slot, int& side) const
    {
        node = m_nNode;
        lane = m_nLane;
        gap = m_nGap;
        row = m_nRow;
        segment = m_nSegment;
        slot = m_nSlot;
        side = m_nSide;
    }
    int m_nGap, m_nRow, m_nSegment, m_nSide, m_nNode, m_nTargetNode, m_nSlot, m_nLane;
};

// One text row shown for a node (an operating condition, a tank's figures).
struct CProw
{
    // From a composed line: the node's padded tag (tagWidth characters), one
    // separator and the text, of which at most 80 characters are kept.
    CProw(const CString& line, int tagWidth);
    CString m_strText;
    // Keeps its padding, so it compares equal to a padded node tag but not to a trimmed one.
    CString m_strTag;
};

// Print state of one flowsheet document.
struct CPrintingOptions
{
    int m_nPageWidth = 0, m_nPageHeight = 0;
    int m_nTotalWidth = 0, m_nTotalHeight = 0;
    int m_nMarginX = 0, m_nMarginY = 0;
    // This zoom and m_bPrintInColor are the two values here that the layout file stores.
    double m_dPrintZoom = 15.0;
    int m_nPagesAcross = 0, m_nPagesDown = 0;
    BOOL m_bPortrait = TRUE;
    BOOL m_bPrinting = FALSE;
    BOOL m_bPrintInColor = FALSE;
    BOOL m_bReserved = FALSE;
};

// Common part of nodes, paths and their groups. Group membership is recorded twice: as number and
// texts on the object itself, and as a pointer in the group object's list. JoinGroup and
// LeaveGroup change the first of these and leave the list alone.
class CFlowsheetObject
{
public:
    CFlowsheetObject(int id, const CString& tag, const CString& description, BOOL hidden, BOOL inGroup, int groupId);
    // Virtual because the document's lists delete their objects through pointers to the base
    // class.
    virtual ~CFlowsheetObject() = default;
    // Groups refer to objects by address, so a copy would be a second object with the same id that
    // no group knows.
    CFlowsheetObject(const CFlowsheetObject&) = delete;
    CFlowsheetObject& operator=(const CFlowsheetObject&) = delete;

    // Use this rather than m_nId: a group of paths answers with the id of its first member.
    virtual int GetId() const { return m_nId; }
    // For a group this is true for the id of any member, so a search by id also finds the group
    // that contains the object.
    virtual BOOL HasId(int id) const { return m_nId == id; }
    const CString& GetTag() const { return m_strTag; }
    const CString& GetDescription() const { return m_strDescription; }
    const CString& GetGroupTag() const { return m_strGroupTag; }
    const CString& GetGroupDescription() const { return m_strGroupDescription; }
    void SetTag(const CString& text) { m_strTag = text; }
    void SetDescription(const CString& text) { m_strDescription = text; }
    void SetGroupTag(const CString& text) { m_strGroupTag = text; }
    void SetGroupDescription(const CString& text) { m_strGroupDescription = text; }
    // Does nothing on a single object, so it can be called without asking for the type first.
    virtual void PushGroupTexts() {}
    // Not virtual, unlike SetColored: on a group it does not reach the members.
    void SetHidden(BOOL hidden) { m_bHidden = hidden; }
    BOOL IsHidden() const { return m_bHidden; }
    BOOL IsColored() const { return m_bColored; }
    virtual void SetColored(BOOL colored) { m_bColored = colored; }
    // Sets number and mark only. The group texts are set separately, as the layout reader does
    // just before this call.
    void JoinGroup(int id)
    {
        m_nGroupId = id;
        m_bInGroup = TRUE;
    }
    void LeaveGroup();
    virtual int GetTypeCode() const = 0;
    virtual int GetMemberTypeCode() const = 0;

    int m_nId;
    // -1 outside a group, as LeaveGroup leaves it.
    int m_nGroupId;
    BOOL m_bHidden;
    BOOL m_bDisplayed = FALSE;
    BOOL m_bInGroup;
    int m_nReserved = 0;
    BOOL m_bColored = TRUE;
    CString m_strTag;
    CString m_strDescription;
    // The group's texts are kept on the member, so they can be handed to a group object that is
    // built later.
    CString m_strGroupTag;
    CString m_strGroupDescription;
};

struct FsRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Base of all nodes, usable for single nodes and groups alike: the member functions have harmless
// answers here (no members, id -1, null) that the group class overrides.
class CNodeObject : public CFlowsheetObject
{
public:
    CNodeObject(int id, const CString& tag, const CString& description, int unitKind, BOOL hidden, BOOL inGroup,
                int groupId, int gridColumn, int gridRow);

    int GetTypeCode() const override { return FS_NODE; }
    int GetMemberTypeCode() const override { return FS_NODE; }
    int GetTankRole() const { return m_nTankRole; }
    void SetTankRole(int role) { m_nTankRole = role; }
    // Ignored by a single node; CGroupNodeObject stores the pointer.
    virtual void AddMember(CNodeObject* node) { (void)node; }
    virtual int GetMemberCount() const { return 0; }
    virtual int GetMemberId(int index) const
    {
        (void)index;
        return -1;
    }
    virtual CNodeObject* GetMember(int index) const
    {
        (void)index;
        return nullptr;
    }
    int FindLink(int path, int node) const;
    void AddLinkRates(int index, float from, float to);
    int GetUnitKind() const { return m_nUnitKind; }
    void SetUnitKind(int kind) { m_nUnitKind = kind; }
    // Kinds 1 and 2 are the ones that a group looks for in its members; in a group with both, 1
    // wins.
    BOOL IsCrudeUnit() const { return m_nUnitKind == 1; }
    BOOL IsUnitKindTwo() const { return m_nUnitKind == 2; }
    void ClearRateTotals();
    void ClearLinks() { m_aLinks.clear(); }
    void ResetForLayout();
    int FindInTotal(int path) const;
    int FindOutTotal(int path) const;
    // The index is the position from FindInTotal, not the path's id. The entry must exist already;
    // at() throws for a position outside the list.
    void AddInTotal(int index, float rate) { m_aInTotals.at(index).m_fRate += rate; }
    void AddOutTotal(int index, float rate) { m_aOutTotals.at(index).m_fRate += rate; }
    void SetHitRect(int left, int top, int right, int bottom) { m_rcHit = {left, top, right, bottom}; }
    BOOL HitTest(int x, int y) const
    {
        // Left and top belong to the rectangle, right and bottom do not: from 10 to 20, x = 10
        // hits and x = 20 misses. Neighbouring rectangles thus share no point, and one still at
        // its zero default is never hit.
        return x >= m_rcHit.left && x < m_rcHit.right && y >= m_rcHit.top && y < m_rcHit.bottom;
    }
    // Virtual, like the setters of row and picture, so that a group can pass the value on to its
    // members.
    virtual void SetGridColumn(int column) { m_nGridColumn = column; }
    virtual void SetGridRow(int row) { m_nGridRow = row; }
    const CString& GetBitmapName() const { return m_strBitmapName; }
    virtual void SetBitmapName(const CString& name) { m_strBitmapName = name; }
    // The rate of the path in the in (0) or out (1) totals; 0 when none.
    float GetPathRate(int list, int path) const;
    int GetHeightInSlots(int minimum) const;

    std::vector<CNodePathRate> m_aLinks;
    // Not touched by ClearLinks or ResetForLayout, which empty m_aLinks.
    std::vector<CNodePathRate> m_aReadLinks;
    std::vector<CPathRate> m_aInTotals;
    std::vector<CPathRate> m_aOutTotals;
    std::vector<CPathRate> m_aInflows;
    std::vector<CPathRate> m_aOutflows;
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nTankRole = 0;
    // The in and out counts decide the height in GetHeightInSlots and go back to 0 in
    // ResetForLayout.
    int m_nInCount = 0;
    int m_nOutCount = 0;
    int m_nUnitKind;
    FsRect m_rcHit;
    int m_nX = 0, m_nY = 0;
    // Grid position as the layout file stores it. The placed position on the next line is kept
    // apart from it and is not written to that file.
    int m_nGridColumn, m_nGridRow;
    int m_nPlacedColumn = -1, m_nPlacedRow = -1;
    CString m_strBitmapName;
};

class CInputSMObject : public CNodeObject
{
public:
    using CNodeObject::CNodeObject;
    // The input class carries the sales code and COutputSMObject the purchases code, so take care
    // not to pair them the other way round.
    int GetTypeCode() const override { return FS_SALES; }
    int GetMemberTypeCode() const override { return FS_SALES; }
};

class COutputSMObject : public CNodeObject
{
public:
    using CNodeObject::CNodeObject;
    int GetTypeCode() const override { return FS_PURCHASES; }
    int GetMemberTypeCode() const override { return FS_PURCHASES; }
};

class CInputOutputSMObject : public CNodeObject
{
public:
    using CNodeObject::CNodeObject;
    int GetTypeCode() const override { return FS_PROCESS; }
    int GetMemberTypeCode() const override { return FS_PROCESS; }
};

class CInputSingleOutputSMObject : public CNodeObject
{
public:
    using CNodeObject::CNodeObject;
    int GetTypeCode() const override { return FS_BLENDER; }
    int GetMemberTypeCode() const override { return FS_BLENDER; }
};

// Is also a CInputOutputSMObject, so a cast to that class accepts tanks; the type code is what
// tells them from process nodes.
class CPFTankObject : public CInputOutputSMObject
{
public:
    CPFTankObject(int id, const CString& tag, const CString& description, double capacity, double opening,
                  double closing, double heel, const CString& service, int unitKind, BOOL hidden, BOOL inGroup,
                  int groupId, int gridColumn, int gridRow);
    int GetTypeCode() const override { return FS_TANK; }
    int GetMemberTypeCode() const override { return FS_TANK; }

    double m_dCapacity;
    double m_dOpeningVolume;
    double m_dClosingVolume;
    double m_dHeel;
    CString m_strService;
};

// A group of nodes shown as one; its members stay owned by the document.
class CGroupNodeObject : public CNodeObject
{
public:
    CGroupNodeObject(int id, BOOL hidden, int groupId, int gridColumn, int gridRow);

    void MakeGroupTag(int groupId);
    void MakeGroupDescription();
    void UpdateUnitKind();
    BOOL HasId(int id) const override;
    void PushGroupTexts() override;
    void SetColored(BOOL colored) override;
    int GetTypeCode() const override { return FS_GROUP_NODE; }
    // Needs at least one member, as at(0) throws on an empty group. When the first member is
    // itself a group, the question is passed on down.
    int GetMemberTypeCode() const override { return m_aMembers.at(0)->GetMemberTypeCode(); }
    void AddMember(CNodeObject* node) override;
    int GetMemberCount() const override { return static_cast<int>(m_aMembers.size()); }
    // Unlike the base class, which answers -1, this throws for an index outside the list.
    int GetMemberId(int index) const override { return m_aMembers.at(index)->GetId(); }
    CNodeObject* GetMember(int index) const override { return m_aMembers.at(index); }
    void SetGridColumn(int column) override;
    void SetGridRow(int row) override;
    void SetBitmapName(const CString& name) override;

    // Borrowed pointers, valid as long as the document keeps the nodes. The order matters: the
    // first member gives the group its type letter, stored texts and picture.
    std::vector<CNodeObject*> m_aMembers;
};

class CPathObject : public CFlowsheetObject
{
public:
    CPathObject(int id, const CString& tag, const CString& description, const CString& unit, BOOL hidden, BOOL inGroup,
                int groupId, BOOL volumeBasis);

    int GetTypeCode() const override { return FS_PATH; }
    int GetMemberTypeCode() const override { return FS_PATH; }
    // 0 a process stream, 1 a utility.
    virtual int GetStreamKind() const = 0;
    // Ignored by a single path, as with nodes.
    virtual void AddMember(CPathObject* path) { (void)path; }
    virtual void SetColorIndex(int index) { m_nColorIndex = index; }
    int GetColorIndex() const { return m_nColorIndex; }
    void ClearPositions() { m_aPositions.clear(); }
    void SetVtw(float vtw) { m_fVtw = vtw; }
    float GetVtw() const { return m_fVtw; }
    // Any negative value means that none is set; 0 is a value like others.
    BOOL HasVtw() const { return m_fVtw >= 0; }

    std::vector<CPathProperty> m_aProperties;
    std::vector<CPathPosition> m_aPositions;
    int m_nColorIndex = 0;
    BOOL m_bVolumeBasis;
    float m_fVtw = -1.0f;
    CString m_strUnit;
};

// Differs from CUtilStreamObject in the stream kind alone.
class CPFStreamObject : public CPathObject
{
public:
    using CPathObject::CPathObject;
    int GetStreamKind() const override { return 0; }
};

class CUtilStreamObject : public CPathObject
{
public:
    using CPathObject::CPathObject;
    int GetStreamKind() const override { return 1; }
};

// A group of paths shown as one; its members stay owned by the document.
class CGroupPathObject : public CPathObject
{
public:
    CGroupPathObject(int id, BOOL hidden, int groupId);

    void MakeGroupTag(int groupId);
    void MakeGroupDescription();
    void HideAllMembers();
    void ShowAllMembers();
    // The group's id is that of its first member, so this throws while the group is empty, and
    // m_nId is not what callers see.
    int GetId() const override { return m_aMembers.at(0)->GetId(); }
    BOOL HasId(int id) const override;
    void PushGroupTexts() override;
    // GetMemberTypeCode is not overridden, so a group of paths gives FS_PATH there, even when
    // empty.
    int GetTypeCode() const override { return FS_GROUP_PATH; }
    // Taken from the first member; a group holding both kinds would answer for that one alone.
    int GetStreamKind() const override { return m_aMembers.at(0)->GetStreamKind(); }
    void AddMember(CPathObject* path) override;
    void SetColorIndex(int index) override;

    // Borrowed like the members of a node group. The first one gives the group its id, stream
    // kind, colour and visibility.
    std::vector<CPathObject*> m_aMembers;
};

using CNodeObjectArray = std::vector<std::unique_ptr<CNodeObject>>;
using CPathObjectArray = std::vector<std::unique_ptr<CPathObject>>;

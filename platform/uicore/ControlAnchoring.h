// Keeping the controls of a resizable window in place: each control is
// anchored to some of the window's edges, each anchored edge following the
// window's growth by a proportion, so that two controls side by side can
// share the added width; and the limits of the window's size while dragged.
// Pure arithmetic; the windowed half applies it to widgets.
#pragma once

// Edge flags.
enum AnchorEdge : int
{
    ANCHOR_TOP = 1,
    ANCHOR_BOTTOM = 2,
    ANCHOR_LEFT = 4,
    ANCHOR_RIGHT = 8,
};

struct AnchorRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const AnchorRect&, const AnchorRect&) = default;
};

struct AnchorSize
{
    int width = 0, height = 0;
};

// One anchored control as measured at registration.
struct ControlAnchor
{
    int edges = 0;
    float leftProportion = 0, rightProportion = 0, topProportion = 0, bottomProportion = 0;
    AnchorRect control; // in client coordinates at registration
    AnchorRect client;  // the window's client rectangle at registration
    int leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;

    // Records the rectangles and the four margins.
    void Measure(const AnchorRect& controlRect, const AnchorRect& clientRect);
    // Replaces the proportions; an edge whose flag is not set gets 0.
    void SetProportions(float left, float right, float top, float bottom);
    // The control's new rectangle for the current client rectangle; the
    // current control rectangle gives the sides of an axis without flags.
    AnchorRect Reposition(const AnchorRect& clientNow, const AnchorRect& controlNow) const;
};

// A product rounded as the anchoring does: p + 0.49999 truncated toward zero.
int RoundAnchorProduct(float product);

// Keeps a dragged window rectangle between the sizes: a width below the
// minimum or above the maximum moves the right edge, a height the bottom.
void ClampTrackingRect(const AnchorSize& minimum, const AnchorSize& maximum, AnchorRect& rect);

// The position of a popup of the size near the point inside the work area:
// centred on x, top at y, moved inside the area (never left of or above it).
AnchorRect PlacePopup(int x, int y, const AnchorSize& size, const AnchorRect& workArea);

// The progress of a staged task (the archive status): a stage starts where
// the last ended; the detail's percent goes between the stage's start and end.
class CStagedProgress
{
public:
    // Starts a stage ending at the position; returns the bar's position.
    int BeginStage(int endPosition);
    // The bar's position for the percent of the current stage.
    int Detail(int percent) const;

private:
    int m_start = 0;
    int m_end = 0;
};

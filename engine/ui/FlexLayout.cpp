/*
 * Lays out a tree of elements in rows and columns, with growing, shrinking, wrapping and
 * absolutely placed children. Run starts a pass at the root; Place stores a box and calls Compute
 * with that exact size, which calls Children to place the next level down. Measure takes the same
 * path without committing, to learn what size an element wants, and caches the answers in the
 * element for the pass. Sizes travel down as constraints and come back as border box sizes, with
 * NaN standing for a size not yet known.
 */
#include "engine/ui/FlexLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quildor::Engine::Ui {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

bool Known(float v) {
    return !std::isnan(v);
}
float Or(float v, float fallback) {
    return Known(v) ? v : fallback;
}
// Minimum wins over maximum, as in CSS.
float Clamp(float v, float lo, float hi) {
    // A NaN bound is skipped, so an unset minimum or maximum does not limit anything.
    if (Known(hi)) v = std::min(v, hi);
    if (Known(lo)) v = std::max(v, lo);
    return v;
}
// Two unknown sizes must count as equal here, or a cached measure with a NaN in its key would
// never be found again.
bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

struct Resolved {
    float l, t, r, b;
};
// All four sides resolve against the one base. Callers pass a width, so top and bottom margins and
// padding follow the width too.
Resolved Sides(const Edges& e, float base) {
    return {Or(e.Left.Resolve(base), 0), Or(e.Top.Resolve(base), 0), Or(e.Right.Resolve(base), 0),
            Or(e.Bottom.Resolve(base), 0)};
}

} // namespace

// A child in the flow, in terms of the main axis (along the direction) and the cross axis. basis
// is the wanted main size, hyp that size within its limits, and main the final one. minMain and
// maxMain are always numbers, while minCross and maxCross may be NaN and need Clamp.
struct FlexLayout::Item {
    Element* el;
    Resolved margin;
    float mainMargin, crossMargin;
    float basis, hyp, main = 0, cross = 0;
    float minMain, maxMain, minCross, maxCross, crossStyle;
    Constraint crossC;
    bool frozen = false;
};

void FlexLayout::Run(Element& root, Vec2 size, std::vector<Moved>& out) {
    // Measures cached by elements hold for one pass; the stamp must differ from every earlier
    // pass's, whichever layout object ran it.
    static std::uint32_t passes = 0;
    generation = ++passes;
    moved = &out;
    Place(root, {0, 0, size.x, size.y}, size);
    // The list belongs to the caller, so the pointer is dropped when the pass ends.
    moved = nullptr;
}

void FlexLayout::Place(Element& c, Rect r, Vec2 base) {
    Rect before = c.box;
    c.box = r;
    c.laidOut = true;
    // Changes are collected here, not announced, so handlers do not run in the middle of the pass.
    // A parent is listed before its descendants.
    if (moved && !c.geometryHandlers.empty() && !(before == r)) moved->push_back({&c, before, r});
    Compute(c, {r.w, Mode::Exactly}, {r.h, Mode::Exactly}, base, true);
}

Vec2 FlexLayout::Measure(Element& e, Constraint w, Constraint h, Vec2 base) {
    // The first measure in a new pass empties the cache, since styles and contents may have
    // changed since the last one.
    if (e.measureGeneration != generation) {
        e.measureGeneration = generation;
        e.measureCount = 0;
        e.measureNext = 0;
    }
    for (std::uint8_t i = 0; i < e.measureCount; ++i) {
        const auto& m = e.measures[i];
        if (m.wm == static_cast<std::uint8_t>(w.mode) && m.hm == static_cast<std::uint8_t>(h.mode) &&
            Same(m.w, w.size) && Same(m.h, h.size) && Same(m.bw, base.x) && Same(m.bh, base.y))
            return m.result;
    }
    Vec2 result = Compute(e, w, h, base, false);
    auto& slot = e.measures[e.measureNext];
    slot = {
        w.size, h.size, base.x, base.y, static_cast<std::uint8_t>(w.mode), static_cast<std::uint8_t>(h.mode),
        result};
    // The entries form a ring: once all six are filled, the next result overwrites the oldest and
    // the count stays at six.
    e.measureNext = static_cast<std::uint8_t>((e.measureNext + 1) % e.measures.size());
    e.measureCount = static_cast<std::uint8_t>(std::min<size_t>(e.measureCount + 1u, e.measures.size()));
    return result;
}

// Settles the border box size, then with commit places the children inside it. An exact constraint
// wins over the element's own width or height, because the caller has already taken those into
// account.
Vec2 FlexLayout::Compute(Element& e, Constraint cw, Constraint ch, Vec2 base, bool commit) {
    const Style& s = e.style;
    Resolved pad = Sides(s.Padding, base.x);
    // Stored before Children runs, which reads it to find the content origin.
    e.padding = {pad.l, pad.t, pad.r, pad.b};
    const SideWidths& bw = s.BorderWidth;
    float horiz = pad.l + pad.r + bw.Left + bw.Right;
    float vert = pad.t + pad.b + bw.Top + bw.Bottom;
    float minW = s.MinWidth.Resolve(base.x), maxW = s.MaxWidth.Resolve(base.x);
    float minH = s.MinHeight.Resolve(base.y), maxH = s.MaxHeight.Resolve(base.y);
    if (cw.mode != Mode::Exactly) {
        // The element's own width makes the constraint exact: width 300 with a maximum of 200
        // becomes exactly 200.
        if (float sw = s.Width.Resolve(base.x); Known(sw)) cw = {Clamp(sw, minW, maxW), Mode::Exactly};
    }
    if (ch.mode != Mode::Exactly) {
        if (float sh = s.Height.Resolve(base.y); Known(sh)) ch = {Clamp(sh, minH, maxH), Mode::Exactly};
    }
    // A maximum bounds what the content may use.
    if (cw.mode != Mode::Exactly && Known(maxW))
        cw = {cw.mode == Mode::AtMost ? std::min(cw.size, maxW) : maxW, Mode::AtMost};
    if (ch.mode != Mode::Exactly && Known(maxH))
        ch = {ch.mode == Mode::AtMost ? std::min(ch.size, maxH) : maxH, Mode::AtMost};

    bool own = e.HasOwnContent(), parent = !e.children.empty();
    float W = cw.mode == Mode::Exactly ? cw.size : NaN;
    float H = ch.mode == Mode::Exactly ? ch.size : NaN;
    // With both sizes exact, as in every call from Place, the content need not be measured.
    if (!Known(W) || !Known(H)) {
        float innerW = Known(W) ? std::max(0.0f, W - horiz) : NaN;
        float innerH = Known(H) ? std::max(0.0f, H - vert) : NaN;
        float availW = cw.mode == Mode::AtMost ? std::max(0.0f, cw.size - horiz) : innerW;
        float availH = ch.mode == Mode::AtMost ? std::max(0.0f, ch.size - vert) : innerH;
        // Text and children share the content box; it takes the larger of the two.
        Vec2 content;
        if (own) {
            float limit = Known(innerW) ? innerW : availW;
            // MeasureContent takes zero as no limit, so a content box with no room passes a tiny
            // positive width instead.
            content = e.MeasureContent(measurer, Known(limit) ? std::max(limit, 1e-3f) : 0.0f);
        }
        if (parent || !own) {
            Vec2 c = Children(e, innerW, innerH, availW, availH, false);
            content = {std::max(content.x, c.x), std::max(content.y, c.y)};
        }
        if (!Known(W)) {
            W = content.x + horiz;
            if (cw.mode == Mode::AtMost) W = std::min(W, cw.size);
            // The minimum is applied last and may exceed what the parent offered: content 120 plus
            // 20 of padding, at most 100, gives 100, and a minimum of 130 then gives 130.
            W = Clamp(W, minW, maxW);
        }
        if (!Known(H)) {
            H = content.y + vert;
            if (ch.mode == Mode::AtMost) H = std::min(H, ch.size);
            H = Clamp(H, minH, maxH);
        }
    }
    W = std::max(W, 0.0f);
    H = std::max(H, 0.0f);
    if (commit && parent) {
        float iw = std::max(0.0f, W - horiz), ih = std::max(0.0f, H - vert);
        // Children are laid out again from the final inner size, which may differ from the one
        // they were measured with.
        Children(e, iw, ih, iw, ih, true);
    }
    return {W, H};
}

// Gathers the children, splits them into lines, settles main sizes and then cross sizes, and with
// commit places them. The result is the space they take including margins, without this element's
// padding and border.
Vec2 FlexLayout::Children(Element& e, float innerW, float innerH, float availW, float availH, bool commit) {
    const Style& s = e.style;
    const SideWidths& bw = s.BorderWidth;
    Vec2 origin{bw.Left + e.padding.Left, bw.Top + e.padding.Top};
    Vec2 base{innerW, innerH};

    if (e.IsScrollContainer) {
        // The content is as wide as the view and as high as it needs, at least the view's height.
        if (e.children.empty()) return {};
        Element& c = *e.children[0];
        Constraint w = Known(innerW)   ? Constraint{innerW, Mode::Exactly}
                       : Known(availW) ? Constraint{availW, Mode::AtMost}
                                       : Constraint{};
        Vec2 size = Measure(c, w, {}, {innerW, NaN});
        // In a view 200 high, content of 300 keeps 300 and content of 100 is raised to 200. The
        // height base is NaN because the content's height depends on itself.
        if (commit) Place(c, {origin.x, origin.y, innerW, std::max(size.y, innerH)}, {innerW, NaN});
        return size;
    }

    bool row = s.Direction == FlexDirection::Row;
    float mainInner = row ? innerW : innerH, crossInner = row ? innerH : innerW;
    float mainAvail = row ? availW : availH, crossAvail = row ? availH : availW;
    bool wrap = s.Wrap == Ui::Wrap::Wrap;
    Align align = s.AlignItems;

    std::vector<Item> items;
    std::vector<Element*> absolutes;
    items.reserve(e.children.size());
    for (auto& ptr : e.children) {
        Element& c = *ptr;
        const Style& cs = c.style;
        if (cs.Display == Display::None) continue;
        if (cs.Position == Position::Absolute) {
            // Absolute children take no space in the flow; they wait until this element's size is
            // final.
            absolutes.push_back(&c);
            continue;
        }
        Item it{};
        it.el = &c;
        it.margin = Sides(cs.Margin, innerW);
        it.mainMargin = row ? it.margin.l + it.margin.r : it.margin.t + it.margin.b;
        it.crossMargin = row ? it.margin.t + it.margin.b : it.margin.l + it.margin.r;
        float wStyle = cs.Width.Resolve(innerW), hStyle = cs.Height.Resolve(innerH);
        float minW = cs.MinWidth.Resolve(innerW), maxW = cs.MaxWidth.Resolve(innerW);
        float minH = cs.MinHeight.Resolve(innerH), maxH = cs.MaxHeight.Resolve(innerH);
        float mainStyle = row ? wStyle : hStyle;
        it.crossStyle = row ? hStyle : wStyle;
        it.minMain = Or(row ? minW : minH, 0);
        it.maxMain = Or(row ? maxW : maxH, Inf);
        it.minCross = row ? minH : minW;
        it.maxCross = row ? maxH : maxW;
        // The child's own cross size comes first, then stretching to the inner size, then the room
        // there is as an upper limit. With wrapping, line heights are not known yet, so stretching
        // waits until the lines are measured.
        if (Known(it.crossStyle))
            it.crossC = {Clamp(it.crossStyle, it.minCross, it.maxCross), Mode::Exactly};
        else if (align == Align::Stretch && !wrap && Known(crossInner))
            it.crossC = {Clamp(std::max(0.0f, crossInner - it.crossMargin), it.minCross, it.maxCross),
                         Mode::Exactly};
        else if (Known(crossInner))
            it.crossC = {std::max(0.0f, crossInner - it.crossMargin), Mode::AtMost};
        else if (Known(crossAvail))
            it.crossC = {std::max(0.0f, crossAvail - it.crossMargin), Mode::AtMost};
        if (Known(mainStyle)) {
            it.basis = mainStyle;
        } else {
            // Without a main size of its own the child is measured with that axis free, so the
            // basis is the size its content wants.
            Vec2 m = row ? Measure(c, {}, it.crossC, base) : Measure(c, it.crossC, {}, base);
            it.basis = row ? m.x : m.y;
        }
        // Raising the upper bound to the minimum keeps std::clamp valid and lets the minimum win:
        // minimum 50 and maximum 30 give 50.
        it.hyp = std::clamp(it.basis, it.minMain, std::max(it.minMain, it.maxMain));
        items.push_back(it);
    }

    // Lines
    std::vector<std::pair<size_t, size_t>> lines; // [first, end)
    float limit = Known(mainInner) ? mainInner : mainAvail;
    if (wrap && Known(limit)) {
        size_t first = 0;
        float used = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            float size = items[i].hyp + items[i].mainMargin;
            // A line takes at least one item, even one wider than the limit, and the small
            // tolerance absorbs rounding. With a limit of 100, three items of 40 split into two
            // and one.
            if (i > first && used + size > limit + 1e-3f) {
                lines.emplace_back(first, i);
                first = i;
                used = 0;
            }
            used += size;
        }
        lines.emplace_back(first, items.size());
    } else {
        lines.emplace_back(0, items.size());
    }

    // Flexible lengths, line by line
    for (const auto& line : lines) {
        const size_t first = line.first, end = line.second; // plain names: the lambda below takes them
        for (size_t i = first; i < end; ++i) items[i].main = items[i].hyp;
        // Without a known main size there is no free space to share, so items keep their clamped
        // basis.
        if (!Known(mainInner) || first == end) continue;
        float sumHyp = 0;
        for (size_t i = first; i < end; ++i) sumHyp += items[i].hyp + items[i].mainMargin;
        bool growing = sumHyp < mainInner;
        for (size_t i = first; i < end; ++i) {
            Item& it = items[i];
            const Style& cs = it.el->style;
            float factor = growing ? cs.Grow : cs.Shrink;
            // Items that cannot follow the line's direction are fixed from the start: those with
            // no factor, and those a limit already holds back, such as a basis of 80 cut to 60
            // while the line grows.
            it.frozen = factor <= 0 || (growing && it.basis > it.hyp) || (!growing && it.basis < it.hyp) ||
                        sumHyp == mainInner;
        }
        auto freeSpace = [&] {
            float used = 0;
            for (size_t i = first; i < end; ++i)
                used += (items[i].frozen ? items[i].main : items[i].basis) + items[i].mainMargin;
            return mainInner - used;
        };
        float initialFree = freeSpace();
        // Shares out the free space, fixes the items that hit a limit and repeats with the rest.
        // For 300 with two bases of 50, grow 1 and 2 and a maximum of 100 on the second, the
        // targets are 116.7 and 183.3; the second is fixed at 100 and the first then gets 200. A
        // round that continues fixes at least one item, so the count is enough.
        for (size_t round = 0; round <= end - first; ++round) {
            float sumFactors = 0, sumScaled = 0;
            bool any = false;
            for (size_t i = first; i < end; ++i)
                if (!items[i].frozen) {
                    any = true;
                    sumFactors += growing ? items[i].el->style.Grow : items[i].el->style.Shrink;
                    sumScaled += items[i].el->style.Shrink * items[i].basis;
                }
            if (!any) break;
            float free = freeSpace();
            // Factors adding up to less than one hand out just that part of the space: a lone grow
            // of 0.25 with 200 free takes 50.
            if (sumFactors < 1 && std::abs(initialFree * sumFactors) < std::abs(free))
                free = initialFree * sumFactors;
            float violation = 0;
            std::vector<float> target(end - first), clamped(end - first);
            for (size_t i = first; i < end; ++i) {
                Item& it = items[i];
                if (it.frozen) continue;
                // Growth follows the factors alone, while shrinking is also weighted by basis.
                // Bases 100 and 200 with shrink 1 in a space of 200 lose 33.3 and 66.7.
                float t = it.basis;
                if (growing && sumFactors > 0)
                    t += free * it.el->style.Grow / sumFactors;
                else if (!growing && sumScaled > 0)
                    t += free * it.el->style.Shrink * it.basis / sumScaled;
                float c = std::max(0.0f, std::clamp(t, it.minMain, std::max(it.minMain, it.maxMain)));
                target[i - first] = t;
                clamped[i - first] = c;
                violation += c - t;
            }
            for (size_t i = first; i < end; ++i) {
                Item& it = items[i];
                if (it.frozen) continue;
                float d = clamped[i - first] - target[i - first];
                // If the limits added more than they removed, the items raised to their minimum
                // are fixed, otherwise those cut to their maximum. A balanced total fixes all of
                // them.
                bool freeze =
                    std::abs(violation) < 1e-4f || (violation > 0 && d > 0) || (violation < 0 && d < 0);
                it.main = clamped[i - first];
                if (freeze) it.frozen = true;
            }
            if (std::abs(violation) < 1e-4f) break;
        }
    }

    // Cross sizes and line heights
    std::vector<float> lineCross(lines.size(), 0);
    float mainExtent = 0, crossExtent = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        auto [first, end] = lines[l];
        float used = 0;
        for (size_t i = first; i < end; ++i) {
            Item& it = items[i];
            if (Known(it.crossStyle)) {
                it.cross = it.crossC.size;
            } else {
                Constraint mainC{it.main, Mode::Exactly};
                Constraint crossC = it.crossC;
                // Measured again with the final main size, since text in a narrower box may need
                // more height.
                Vec2 m = row ? Measure(*it.el, mainC, crossC, base) : Measure(*it.el, crossC, mainC, base);
                it.cross = row ? m.y : m.x;
            }
            lineCross[l] = std::max(lineCross[l], it.cross + it.crossMargin);
            used += it.main + it.mainMargin;
        }
        // A single line without wrapping fills the inner cross size even when an item is larger,
        // so alignment works against the whole box.
        if (lines.size() == 1 && !wrap && Known(crossInner)) lineCross[l] = crossInner;
        for (size_t i = first; i < end; ++i) {
            Item& it = items[i];
            // Must follow the loop above, which finds the line's height: in a line of 60, margins
            // of 5 and 5 leave 50.
            if (!Known(it.crossStyle) && align == Align::Stretch)
                it.cross = Clamp(std::max(0.0f, lineCross[l] - it.crossMargin), it.minCross, it.maxCross);
        }
        mainExtent = std::max(mainExtent, used);
        crossExtent += lineCross[l];
    }

    if (commit) {
        float crossPos = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            auto [first, end] = lines[l];
            float used = 0;
            for (size_t i = first; i < end; ++i) used += items[i].main + items[i].mainMargin;
            // Negative when the items overflow, in which case Center spills evenly over both ends
            // and End over the start.
            float free = Or(mainInner, used) - used;
            auto n = static_cast<float>(end - first);
            float offset = 0, gap = 0;
            switch (s.JustifyContent) {
                case Justify::Start:
                    break;
                case Justify::Center:
                    offset = free / 2;
                    break;
                case Justify::End:
                    offset = free;
                    break;
                case Justify::SpaceBetween:
                    // With 60 free and three items the gap is 30; SpaceAround below gives a gap of
                    // 20 and starts at 10. A lone item or an overflowing line stays at the start
                    // here.
                    if (free > 0 && n > 1) gap = free / (n - 1);
                    break;
                case Justify::SpaceAround:
                    if (free > 0 && n > 0) {
                        gap = free / n;
                        offset = gap / 2;
                    } else {
                        offset = free / 2;
                    }
                    break;
            }
            float pos = offset;
            for (size_t i = first; i < end; ++i) {
                Item& it = items[i];
                float mStart = row ? it.margin.l : it.margin.t;
                float cStart = row ? it.margin.t : it.margin.l;
                float slack = lineCross[l] - it.cross - it.crossMargin;
                float crossOff = cStart;
                if (align == Align::Center) crossOff += slack / 2;
                if (align == Align::End) crossOff += slack;
                float x = row ? pos + mStart : crossPos + crossOff;
                float y = row ? crossPos + crossOff : pos + mStart;
                float w = row ? it.main : it.cross, h = row ? it.cross : it.main;
                // Insets move an element in the flow from where the flow put it.
                const Style& cs = it.el->style;
                // Left wins over Right, and a Right of 10 moves the element 10 to the left. The
                // shift does not enter pos, so siblings stay where they are.
                float dx = Or(cs.Left.Resolve(innerW), -Or(cs.Right.Resolve(innerW), 0));
                float dy = Or(cs.Top.Resolve(innerH), -Or(cs.Bottom.Resolve(innerH), 0));
                Place(*it.el, {origin.x + x + dx, origin.y + y + dy, w, h}, base);
                pos += it.main + it.mainMargin + gap;
            }
            crossPos += lineCross[l];
        }
        // Rebuilds the border box size from the inner one, as Absolute works from the parent's
        // outer edges.
        Vec2 size{innerW + e.padding.Left + e.padding.Right + bw.Left + bw.Right,
                  innerH + e.padding.Top + e.padding.Bottom + bw.Top + bw.Bottom};
        for (Element* c : absolutes) Absolute(e, *c, size.x, size.y);
    }
    return row ? Vec2{mainExtent, crossExtent} : Vec2{crossExtent, mainExtent};
}

// Lengths here resolve against the parent's padding box, the area inside its border, and not
// against its content box.
void FlexLayout::Absolute(Element& e, Element& c, float W, float H) {
    const Style& s = e.style;
    const Style& cs = c.style;
    const SideWidths& bw = s.BorderWidth;
    float pbW = std::max(0.0f, W - bw.Left - bw.Right), pbH = std::max(0.0f, H - bw.Top - bw.Bottom);
    Resolved m = Sides(cs.Margin, pbW);
    float l = cs.Left.Resolve(pbW), r = cs.Right.Resolve(pbW);
    float t = cs.Top.Resolve(pbH), b = cs.Bottom.Resolve(pbH);
    float minW = cs.MinWidth.Resolve(pbW), maxW = cs.MaxWidth.Resolve(pbW);
    float minH = cs.MinHeight.Resolve(pbH), maxH = cs.MaxHeight.Resolve(pbH);
    float w = cs.Width.Resolve(pbW), h = cs.Height.Resolve(pbH);
    // Opposite insets stretch an element without a width: left 10 and right 20 in a box of 200
    // leave 170, less its margins.
    if (!Known(w) && Known(l) && Known(r)) w = std::max(0.0f, pbW - l - r - m.l - m.r);
    if (!Known(h) && Known(t) && Known(b)) h = std::max(0.0f, pbH - t - b - m.t - m.b);
    if (Known(w)) w = Clamp(w, minW, maxW);
    if (Known(h)) h = Clamp(h, minH, maxH);
    // An axis still unknown takes the size the content wants, measured with the other axis fixed
    // if it is known.
    if (!Known(w) || !Known(h)) {
        Vec2 size = Measure(c, Known(w) ? Constraint{w, Mode::Exactly} : Constraint{},
                            Known(h) ? Constraint{h, Mode::Exactly} : Constraint{}, {pbW, pbH});
        if (!Known(w)) w = size.x;
        if (!Known(h)) h = size.y;
    }
    // Without insets on an axis the element goes where the parent's alignment puts it.
    bool row = s.Direction == FlexDirection::Row;
    float cx = bw.Left + e.padding.Left, cy = bw.Top + e.padding.Top;
    float cw = W - cx - bw.Right - e.padding.Right, ch = H - cy - bw.Bottom - e.padding.Bottom;
    // Here where is 0 for start, 1 for centre and 2 for end. Centring 40 in 100 with a leading
    // margin of 10 gives (100 - 40 - 10) / 2 + 10, or 35 from the start.
    auto place = [](float start, float size, float extent, float m0, float m1, int where) {
        if (where == 1) return start + (extent - size - m0 - m1) / 2 + m0;
        if (where == 2) return start + extent - size - m1;
        return start + m0;
    };
    auto justifyPos = [&] {
        switch (s.JustifyContent) {
            case Justify::Center:
                return 1;
            case Justify::End:
                return 2;
            // SpaceBetween and SpaceAround have nothing to share out for a single element, so they
            // fall back to the start, as Stretch does in alignPos.
            default:
                return 0;
        }
    };
    auto alignPos = [&] {
        switch (s.AlignItems) {
            case Align::Center:
                return 1;
            case Align::End:
                return 2;
            default:
                return 0;
        }
    };
    float x, y;
    // When both insets and a width are given, left decides and right is ignored; top does the same
    // over bottom.
    if (Known(l))
        x = bw.Left + l + m.l;
    else if (Known(r))
        x = W - bw.Right - r - m.r - w;
    else
        x = place(cx, w, cw, m.l, m.r, row ? justifyPos() : alignPos());
    if (Known(t))
        y = bw.Top + t + m.t;
    else if (Known(b))
        y = H - bw.Bottom - b - m.b - h;
    else
        y = place(cy, h, ch, m.t, m.b, row ? alignPos() : justifyPos());
    Place(c, {x, y, w, h}, {pbW, pbH});
}

} // namespace Quildor::Engine::Ui

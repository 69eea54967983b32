/*
 * Gives SVG and MathML names back their mixed case and splits namespaced attribute names into
 * prefix and local name. The keys are in lower case, so names have to arrive that way to be found.
 * SVG names are looked up by binary search in sorted constant tables, the few namespaced
 * attributes by a plain scan. The functions for a single name return a view, those for a list
 * rewrite it in place, and a name no table holds passes through unchanged.
 */
#include "ForeignNames.h"

#include <algorithm>
#include <array>
#include <utility>

namespace HtmlTree::Html5 {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Sorted by the lower-case name.
constexpr std::array<Pair, 37> kSvgTagNames = {{
    {"altglyph", "altGlyph"},
    {"altglyphdef", "altGlyphDef"},
    {"altglyphitem", "altGlyphItem"},
    {"animatecolor", "animateColor"},
    {"animatemotion", "animateMotion"},
    {"animatetransform", "animateTransform"},
    {"clippath", "clipPath"},
    {"feblend", "feBlend"},
    {"fecolormatrix", "feColorMatrix"},
    {"fecomponenttransfer", "feComponentTransfer"},
    {"fecomposite", "feComposite"},
    {"feconvolvematrix", "feConvolveMatrix"},
    {"fediffuselighting", "feDiffuseLighting"},
    {"fedisplacementmap", "feDisplacementMap"},
    {"fedistantlight", "feDistantLight"},
    {"fedropshadow", "feDropShadow"},
    {"feflood", "feFlood"},
    {"fefunca", "feFuncA"},
    {"fefuncb", "feFuncB"},
    {"fefuncg", "feFuncG"},
    {"fefuncr", "feFuncR"},
    {"fegaussianblur", "feGaussianBlur"},
    {"feimage", "feImage"},
    {"femerge", "feMerge"},
    {"femergenode", "feMergeNode"},
    {"femorphology", "feMorphology"},
    {"feoffset", "feOffset"},
    {"fepointlight", "fePointLight"},
    {"fespecularlighting", "feSpecularLighting"},
    {"fespotlight", "feSpotLight"},
    {"fetile", "feTile"},
    {"feturbulence", "feTurbulence"},
    {"foreignobject", "foreignObject"},
    {"glyphref", "glyphRef"},
    {"lineargradient", "linearGradient"},
    {"radialgradient", "radialGradient"},
    {"textpath", "textPath"},
}};

// Must stay sorted by the lower-case name, because Lookup bisects it: an entry out of order can be
// missed, or hide others. The count has to match the entries, since a larger one would add an
// empty pair at the end and break the order.
constexpr std::array<Pair, 58> kSvgAttributeNames = {{
    {"attributename", "attributeName"},
    {"attributetype", "attributeType"},
    {"basefrequency", "baseFrequency"},
    {"baseprofile", "baseProfile"},
    {"calcmode", "calcMode"},
    {"clippathunits", "clipPathUnits"},
    {"diffuseconstant", "diffuseConstant"},
    {"edgemode", "edgeMode"},
    {"filterunits", "filterUnits"},
    {"glyphref", "glyphRef"},
    {"gradienttransform", "gradientTransform"},
    {"gradientunits", "gradientUnits"},
    {"kernelmatrix", "kernelMatrix"},
    {"kernelunitlength", "kernelUnitLength"},
    {"keypoints", "keyPoints"},
    {"keysplines", "keySplines"},
    {"keytimes", "keyTimes"},
    {"lengthadjust", "lengthAdjust"},
    {"limitingconeangle", "limitingConeAngle"},
    {"markerheight", "markerHeight"},
    {"markerunits", "markerUnits"},
    {"markerwidth", "markerWidth"},
    {"maskcontentunits", "maskContentUnits"},
    {"maskunits", "maskUnits"},
    {"numoctaves", "numOctaves"},
    {"pathlength", "pathLength"},
    {"patterncontentunits", "patternContentUnits"},
    {"patterntransform", "patternTransform"},
    {"patternunits", "patternUnits"},
    {"pointsatx", "pointsAtX"},
    {"pointsaty", "pointsAtY"},
    {"pointsatz", "pointsAtZ"},
    {"preservealpha", "preserveAlpha"},
    {"preserveaspectratio", "preserveAspectRatio"},
    {"primitiveunits", "primitiveUnits"},
    {"refx", "refX"},
    {"refy", "refY"},
    {"repeatcount", "repeatCount"},
    {"repeatdur", "repeatDur"},
    {"requiredextensions", "requiredExtensions"},
    {"requiredfeatures", "requiredFeatures"},
    {"specularconstant", "specularConstant"},
    {"specularexponent", "specularExponent"},
    {"spreadmethod", "spreadMethod"},
    {"startoffset", "startOffset"},
    {"stddeviation", "stdDeviation"},
    {"stitchtiles", "stitchTiles"},
    {"surfacescale", "surfaceScale"},
    {"systemlanguage", "systemLanguage"},
    {"tablevalues", "tableValues"},
    {"targetx", "targetX"},
    {"targety", "targetY"},
    {"textlength", "textLength"},
    {"viewbox", "viewBox"},
    {"viewtarget", "viewTarget"},
    {"xchannelselector", "xChannelSelector"},
    {"ychannelselector", "yChannelSelector"},
    {"zoomandpan", "zoomAndPan"},
}};

// Binary search for an exact, case-sensitive match. An empty view stands for "not found", which
// works because no table maps a name to an empty one. What it returns views the table's literals,
// never `name`.
template <std::size_t N>
std::string_view Lookup(const std::array<Pair, N>& table, std::string_view name) {
  const auto found =
      std::lower_bound(table.begin(), table.end(), name,
                       [](const Pair& entry, std::string_view key) { return entry.first < key; });
  // lower_bound only gives the place where the name would stand, so the entry there must still be
  // compared: "circle" lands on "clippath" in the tag table and counts as not found. The end test
  // comes first because a name past the last entry has no entry to read.
  return found != table.end() && found->first == name ? found->second : std::string_view();
}

// One attribute name as written in markup, and the three parts it is stored as.
struct ForeignAttribute {
  std::string_view written;
  std::string_view prefix;
  std::string_view localName;
  AttributeNamespace ns;
};

// Names are matched whole, so a prefix alone is not enough: "xlink:other" is not listed and keeps
// its colon in the name with no namespace. Plain "xmlns" gets the namespace but an empty prefix,
// with itself as the local name.
constexpr std::array<ForeignAttribute, 11> kForeignAttributes = {{
    {"xlink:actuate", "xlink", "actuate", AttributeNamespace::kXlink},
    {"xlink:arcrole", "xlink", "arcrole", AttributeNamespace::kXlink},
    {"xlink:href", "xlink", "href", AttributeNamespace::kXlink},
    {"xlink:role", "xlink", "role", AttributeNamespace::kXlink},
    {"xlink:show", "xlink", "show", AttributeNamespace::kXlink},
    {"xlink:title", "xlink", "title", AttributeNamespace::kXlink},
    {"xlink:type", "xlink", "type", AttributeNamespace::kXlink},
    {"xml:lang", "xml", "lang", AttributeNamespace::kXml},
    {"xml:space", "xml", "space", AttributeNamespace::kXml},
    {"xmlns", "", "xmlns", AttributeNamespace::kXmlns},
    {"xmlns:xlink", "xmlns", "xlink", AttributeNamespace::kXmlns},
}};

}  // namespace

// "foreignobject" becomes "foreignObject", while "circle" comes back as it was. In the second case
// the result views the caller's own characters, so it must not outlive them.
std::string_view AdjustSvgTagName(std::string_view lowerName) {
  const std::string_view adjusted = Lookup(kSvgTagNames, lowerName);
  return adjusted.empty() ? lowerName : adjusted;
}

// As with tag names, an unlisted name is returned as the caller's own view and lives only as long
// as that text.
std::string_view AdjustSvgAttributeName(std::string_view lowerName) {
  const std::string_view adjusted = Lookup(kSvgAttributeNames, lowerName);
  return adjusted.empty() ? lowerName : adjusted;
}

void AdjustSvgAttributes(std::vector<Attribute>& attributes) {
  for (Attribute& attribute : attributes) {
    const std::string_view adjusted = Lookup(kSvgAttributeNames, attribute.name);
    // The new name is copied from the table, not from the string being overwritten. An adjusted
    // name such as "viewBox" is no longer a key, so a second pass would leave it alone.
    if (!adjusted.empty()) attribute.name.assign(adjusted);
  }
}

void AdjustMathMlAttributes(std::vector<Attribute>& attributes) {
  for (Attribute& attribute : attributes) {
    // The one MathML attribute with a capital needs no table. The match is exact, so other
    // spellings of it are left as they are.
    if (attribute.name == "definitionurl") attribute.name = "definitionURL";
  }
}

// None of the names it matches or produces is a key of the SVG attribute table, nor is any
// "definitionurl", so it can run before or after the other adjustments with the same result.
void AdjustForeignAttributes(std::vector<Attribute>& attributes) {
  for (Attribute& attribute : attributes) {
    for (const ForeignAttribute& foreign : kForeignAttributes) {
      if (attribute.name == foreign.written) {
        // "xlink:href" ends up as the prefix "xlink", the name "href" and the namespace kXlink.
        attribute.ns = foreign.ns;
        attribute.prefix.assign(foreign.prefix);
        attribute.name.assign(foreign.localName);
        // The name now holds just the local part, so going on would compare the remaining rows
        // with the wrong text.
        break;
      }
    }
  }
}

}  // namespace HtmlTree::Html5

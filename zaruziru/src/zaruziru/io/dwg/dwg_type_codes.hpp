#pragma once

#include <cstdint>

// The DWG record type codes, kept once: the DWG reader picks its decoders by them, the DWG writer
// heads its records with them and the embedded entities name their kinds by them.
// The DWG record kinds live in their own namespace: the document model's `ObjectKind` names the
// kinds of its non-graphical objects.
namespace zaruziru::dwg {

// The kind that selects the decoder of a DWG object record. A type code below 500 is its own kind;
// a class number (500 and above) takes the kind of its class's DXF name, when the name has one.
using ObjectKind = std::uint16_t;

namespace object_kind {

// Fixed kinds: the type codes of the format.
inline constexpr ObjectKind kText = 1;
inline constexpr ObjectKind kAttrib = 2;
inline constexpr ObjectKind kAttdef = 3;
inline constexpr ObjectKind kBlock = 4;
inline constexpr ObjectKind kEndblk = 5;
inline constexpr ObjectKind kSeqend = 6;
inline constexpr ObjectKind kInsert = 7;
inline constexpr ObjectKind kMinsert = 8;
inline constexpr ObjectKind kVertex2d = 10;
inline constexpr ObjectKind kVertex3d = 11;
inline constexpr ObjectKind kVertexMesh = 12;
inline constexpr ObjectKind kVertexPface = 13;
inline constexpr ObjectKind kVertexPfaceFace = 14;
inline constexpr ObjectKind kPolyline2d = 15;
inline constexpr ObjectKind kPolyline3d = 16;
inline constexpr ObjectKind kArc = 17;
inline constexpr ObjectKind kCircle = 18;
inline constexpr ObjectKind kLine = 19;
inline constexpr ObjectKind kDimensionOrdinate = 20;
inline constexpr ObjectKind kDimensionLinear = 21;
inline constexpr ObjectKind kDimensionAligned = 22;
inline constexpr ObjectKind kDimensionAngular3Point = 23;
inline constexpr ObjectKind kDimensionAngular2Line = 24;
inline constexpr ObjectKind kDimensionRadius = 25;
inline constexpr ObjectKind kDimensionDiameter = 26;
inline constexpr ObjectKind kPoint = 27;
inline constexpr ObjectKind k3dFace = 28;
inline constexpr ObjectKind kPolylinePface = 29;
inline constexpr ObjectKind kPolylineMesh = 30;
inline constexpr ObjectKind kSolid = 31;
inline constexpr ObjectKind kTrace = 32;
inline constexpr ObjectKind kShape = 33;
inline constexpr ObjectKind kViewport = 34;
inline constexpr ObjectKind kEllipse = 35;
inline constexpr ObjectKind kSpline = 36;
inline constexpr ObjectKind kRegion = 37;
inline constexpr ObjectKind k3dSolid = 38;
inline constexpr ObjectKind kBody = 39;
inline constexpr ObjectKind kRay = 40;
inline constexpr ObjectKind kXLine = 41;
inline constexpr ObjectKind kDictionary = 42;
inline constexpr ObjectKind kOleFrame = 43;
inline constexpr ObjectKind kMText = 44;
inline constexpr ObjectKind kLeader = 45;
inline constexpr ObjectKind kTolerance = 46;
inline constexpr ObjectKind kMLine = 47;
inline constexpr ObjectKind kBlockControl = 48;
inline constexpr ObjectKind kBlockHeader = 49;
inline constexpr ObjectKind kLayerControl = 50;
inline constexpr ObjectKind kLayer = 51;
inline constexpr ObjectKind kStyleControl = 52;
inline constexpr ObjectKind kStyle = 53;
inline constexpr ObjectKind kLtypeControl = 56;
inline constexpr ObjectKind kLtype = 57;
inline constexpr ObjectKind kViewControl = 60;
inline constexpr ObjectKind kView = 61;
inline constexpr ObjectKind kUcsControl = 62;
inline constexpr ObjectKind kUcs = 63;
inline constexpr ObjectKind kVportControl = 64;
inline constexpr ObjectKind kVport = 65;
inline constexpr ObjectKind kAppidControl = 66;
inline constexpr ObjectKind kAppid = 67;
inline constexpr ObjectKind kDimstyleControl = 68;
inline constexpr ObjectKind kDimstyle = 69;
inline constexpr ObjectKind kVpEntHdrControl = 70;
inline constexpr ObjectKind kVpEntHdr = 71;
inline constexpr ObjectKind kGroup = 72;
inline constexpr ObjectKind kMLineStyle = 73;
inline constexpr ObjectKind kOle2Frame = 74;
inline constexpr ObjectKind kDummy = 75;  // no body of its own
inline constexpr ObjectKind kLongTransaction = 76;
inline constexpr ObjectKind kLwPolyline = 77;
inline constexpr ObjectKind kHatch = 78;
inline constexpr ObjectKind kXRecord = 79;
inline constexpr ObjectKind kAcDbPlaceholder = 80;
inline constexpr ObjectKind kVbaProject = 81;
inline constexpr ObjectKind kLayout = 82;
inline constexpr ObjectKind kProxyEntity = 498;
inline constexpr ObjectKind kProxyObject = 499;

// Object kinds reached only through a class name.
inline constexpr ObjectKind kTableContent = 105;
inline constexpr ObjectKind kTableStyle = 106;
inline constexpr ObjectKind kDictionaryWithDefault = 120;
inline constexpr ObjectKind kDictionaryVar = 121;
inline constexpr ObjectKind kPlotSettings = 122;
inline constexpr ObjectKind kMLeaderStyle = 123;
inline constexpr ObjectKind kImageDef = 124;
inline constexpr ObjectKind kImageDefReactor = 125;
inline constexpr ObjectKind kScale = 126;
inline constexpr ObjectKind kSortEntsTable = 127;
inline constexpr ObjectKind kRasterVariables = 128;
inline constexpr ObjectKind kDbColor = 129;
inline constexpr ObjectKind kWipeoutVariables = 130;
inline constexpr ObjectKind kGeoData = 131;
inline constexpr ObjectKind kBlockVisibilityParameter = 132;
inline constexpr ObjectKind kBlockRepresentation = 133;
inline constexpr ObjectKind kSpatialFilter = 134;
inline constexpr ObjectKind kPdfDefinition = 135;
inline constexpr ObjectKind kDwfDefinition = 136;
inline constexpr ObjectKind kDgnDefinition = 137;
inline constexpr ObjectKind kField = 138;
inline constexpr ObjectKind kFieldList = 139;
inline constexpr ObjectKind kVisualStyle = 140;
inline constexpr ObjectKind kMaterial = 141;
inline constexpr ObjectKind kObjectPtr = 142;

// Entity kinds reached only through a class name: 0xFFE4 and up.
inline constexpr ObjectKind kMPolygon = 0xFFE4;
inline constexpr ObjectKind kPointCloudEx = 0xFFE5;
inline constexpr ObjectKind kPointCloud = 0xFFE6;
inline constexpr ObjectKind kCoordinationModel = 0xFFE7;
inline constexpr ObjectKind kGeoPositionMarker = 0xFFE8;
inline constexpr ObjectKind kRText = 0xFFE9;
inline constexpr ObjectKind kArcAlignedText = 0xFFEA;
inline constexpr ObjectKind kSectionObject = 0xFFEB;
inline constexpr ObjectKind kCamera = 0xFFEC;
inline constexpr ObjectKind kLargeRadialDimension = 0xFFED;
inline constexpr ObjectKind kArcDimension = 0xFFEE;
inline constexpr ObjectKind kLight = 0xFFEF;
inline constexpr ObjectKind kAcadTable = 0xFFF0;
inline constexpr ObjectKind kHelix = 0xFFF1;
inline constexpr ObjectKind kDgnUnderlay = 0xFFF2;
inline constexpr ObjectKind kDwfUnderlay = 0xFFF3;
inline constexpr ObjectKind kPdfUnderlay = 0xFFF4;
inline constexpr ObjectKind kNurbSurface = 0xFFF5;
inline constexpr ObjectKind kSweptSurface = 0xFFF6;
inline constexpr ObjectKind kRevolvedSurface = 0xFFF7;
inline constexpr ObjectKind kLoftedSurface = 0xFFF8;
inline constexpr ObjectKind kExtrudedSurface = 0xFFF9;
inline constexpr ObjectKind kPlaneSurface = 0xFFFA;
inline constexpr ObjectKind kSurface = 0xFFFB;
inline constexpr ObjectKind kWipeout = 0xFFFC;
inline constexpr ObjectKind kMultiLeader = 0xFFFD;
inline constexpr ObjectKind kMesh = 0xFFFE;
inline constexpr ObjectKind kImage = 0xFFFF;

// Type codes from here on are class numbers.
inline constexpr std::uint16_t kFirstClassNumber = 500;

}  // namespace object_kind

}  // namespace zaruziru::dwg

/*
 * Keeps a list of DXF classes that is found by DXF name in any letter case and copied only when it
 * is changed. The rows stand in a vector, and an index maps each upper-cased name to its row's
 * position; both sit in one contents object that several lists may hold together. Reading methods
 * go straight to it, while changing ones first call own(), which gives this list contents nobody
 * else holds. Rows come from a file, from a caller or from the built-in table, and those that
 * arrive without a class number of at least 500 can be numbered by position or counted on from a
 * given number.
 */
#include "zaruziru/classes/dxf_class.hpp"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

// One built-in class as plain constant data. The views point at string literals, which live as
// long as the program, so the table needs no set-up at run time; default_class_records turns the
// rows into full records.
struct DefaultClassRow {
  // The name a row is known by once upper-cased: "Wall" is indexed as "WALL".
  std::string_view dxf_name;
  // Not a key, and it may repeat: PDFREFERENCE and PDFUNDERLAY both give AcDbPdfReference.
  std::string_view cpp_class_name;
  std::string_view application_name;
  std::uint16_t proxy_flags;
  // Decides whether the record is marked as an entity; entity rows also stand between object rows
  // further down the table, so their position says nothing about it.
  bool is_entity;
};

// The order of the rows matters: add_default_classes appends them as they stand here and numbers
// them by position, so in an empty list MESH becomes 500 and ACAD_TABLE 501. Moving a row or
// putting one in the middle changes the numbers of those after it in every list filled from then
// on.
constexpr DefaultClassRow kDefaultClasses[] = {
    {"MESH", "AcDbSubDMesh", "Subdivision mesh", 4095, true},
    {"ACAD_TABLE", "AcDbTable", "ObjectDBX Classes", 1025, true},
    {"WIPEOUT", "AcDbWipeout", "Wipeout", 127, true},
    {"IMAGE", "AcDbRasterImage", "ISM", 127, true},
    {"PDFREFERENCE", "AcDbPdfReference", "ObjectDBX Classes", 1, true},
    {"DWFREFERENCE", "AcDbDwfReference", "ObjectDBX Classes", 1, true},
    {"DGNREFERENCE", "AcDbDgnReference", "ObjectDBX Classes", 1, true},
    {"PDFUNDERLAY", "AcDbPdfReference", "ObjectDBX Classes", 1, true},
    {"DWFUNDERLAY", "AcDbDwfReference", "ObjectDBX Classes", 1, true},
    {"DGNUNDERLAY", "AcDbDgnReference", "ObjectDBX Classes", 1, true},
    {"HELIX", "AcDbHelix", "ObjectDBX Classes", 0, true},
    {"MULTILEADER", "AcDbMLeader", "ACDB_MLEADER_CLASS", 1025, true},
    {"OLE2FRAME", "AcDbOle2Frame", "ObjectDBX Classes", 1, true},
    {"MLINE", "AcDbMline", "ObjectDBX Classes", 1, true},
    {"ARC_DIMENSION", "AcDbArcDimension", "ObjectDBX Classes", 0, true},
    {"LARGE_RADIAL_DIMENSION", "AcDbRadialDimensionLarge", "ObjectDBX Classes", 0, true},
    {"CAMERA", "AcDbCamera", "ObjectDBX Classes", 0, true},
    {"SECTIONOBJECT", "AcDbSection", "ObjectDBX Classes", 0, true},
    {"ARCALIGNEDTEXT", "AcDbArcAlignedText", "Arc-aligned text", 127, true},
    {"RTEXT", "AcDbRText", "Remote text", 127, true},
    {"POSITIONMARKER", "AcDbGeoPositionMarker", "ObjectDBX Classes", 0, true},
    {"COORDINATION_MODEL", "AcDbNavisworksModel", "ObjectDBX Classes", 0, true},
    {"ACDBPOINTCLOUD", "AcDbPointCloud", "AcDbPointCloudObj", 0, true},
    {"ACDBPOINTCLOUDEX", "AcDbPointCloudEx", "AcDbPointCloudObj", 0, true},
    {"MPOLYGON", "AcDbMPolygon", "ObjectDBX Classes", 127, true},
    {"ALIGNMENTPARAMETERENTITY", "AcDbBlockAlignmentParameterEntity", "ObjectDBX Classes", 0, true},
    {"BASEPOINTPARAMETERENTITY", "AcDbBlockBasepointParameterEntity", "ObjectDBX Classes", 0, true},
    {"FLIPPARAMETERENTITY", "AcDbBlockFlipParameterEntity", "ObjectDBX Classes", 0, true},
    {"LINEARPARAMETERENTITY", "AcDbBlockLinearParameterEntity", "ObjectDBX Classes", 0, true},
    {"POINTPARAMETERENTITY", "AcDbBlockPointParameterEntity", "ObjectDBX Classes", 0, true},
    {"ROTATIONPARAMETERENTITY", "AcDbBlockRotationParameterEntity", "ObjectDBX Classes", 0, true},
    {"VISIBILITYPARAMETERENTITY", "AcDbBlockVisibilityParameterEntity", "ObjectDBX Classes", 0, true},
    {"FLIPGRIPENTITY", "AcDbBlockFlipGripEntity", "ObjectDBX Classes", 0, true},
    {"LINEARGRIPENTITY", "AcDbBlockLinearGripEntity", "ObjectDBX Classes", 0, true},
    {"POLARGRIPENTITY", "AcDbBlockPolarGripEntity", "ObjectDBX Classes", 0, true},
    {"ROTATIONGRIPENTITY", "AcDbBlockRotationGripEntity", "ObjectDBX Classes", 0, true},
    {"VISIBILITYGRIPENTITY", "AcDbBlockVisibilityGripEntity", "ObjectDBX Classes", 0, true},
    {"XYGRIPENTITY", "AcDbBlockXYGripEntity", "ObjectDBX Classes", 0, true},
    {"XYPARAMETERENTITY", "AcDbBlockXYParameterEntity", "ObjectDBX Classes", 0, true},
    {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", "AcDbBlockAngularConstraintParameterEntity", "ObjectDBX Classes", 0, true},
    {"ACDBASSOCDEPENDENCY", "AcDbAssocDependency", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCVALUEDEPENDENCY", "AcDbAssocValueDependency", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCGEOMDEPENDENCY", "AcDbAssocGeomDependency", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCACTION", "AcDbAssocAction", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCNETWORK", "AcDbAssocNetwork", "ObjectDBX Classes", 0, false},
    {"ACDBASSOC2DCONSTRAINTGROUP", "AcDbAssoc2dConstraintGroup", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCVARIABLE", "AcDbAssocVariable", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCPERSSUBENTMANAGER", "AcDbAssocPersSubentManager", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCACTIONPARAM", "AcDbAssocActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCCOMPOUNDACTIONPARAM", "AcDbAssocCompoundActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCOSNAPPOINTREFACTIONPARAM", "AcDbAssocOsnapPointRefActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCPOINTREFACTIONPARAM", "AcDbAssocPointRefActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCOBJECTACTIONPARAM", "AcDbAssocObjectActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCPATHACTIONPARAM", "AcDbAssocPathActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCEDGEACTIONPARAM", "AcDbAssocEdgeActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCFACEACTIONPARAM", "AcDbAssocFaceActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCVERTEXACTIONPARAM", "AcDbAssocVertexActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCASMBODYACTIONPARAM", "AcDbAssocAsmbodyActionParam", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCDIMDEPENDENCYBODY", "AcDbAssocDimDependencyBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCPLANESURFACEACTIONBODY", "AcDbAssocPlaneSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCEXTENDSURFACEACTIONBODY", "AcDbAssocExtendSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCEXTRUDEDSURFACEACTIONBODY", "AcDbAssocExtrudedSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCLOFTEDSURFACEACTIONBODY", "AcDbAssocLoftedSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCNETWORKSURFACEACTIONBODY", "AcDbAssocNetworkSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCOFFSETSURFACEACTIONBODY", "AcDbAssocOffsetSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCREVOLVEDSURFACEACTIONBODY", "AcDbAssocRevolvedSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCTRIMSURFACEACTIONBODY", "AcDbAssocTrimSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCBLENDSURFACEACTIONBODY", "AcDbAssocBlendSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCPATCHSURFACEACTIONBODY", "AcDbAssocPatchSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCFILLETSURFACEACTIONBODY", "AcDbAssocFilletSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCSWEPTSURFACEACTIONBODY", "AcDbAssocSweptSurfaceActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCEDGECHAMFERACTIONBODY", "AcDbAssocEdgeChamferActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCEDGEFILLETACTIONBODY", "AcDbAssocEdgeFilletActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCRESTOREENTITYSTATEACTIONBODY", "AcDbAssocRestoreEntityStateActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCMLEADERACTIONBODY", "AcDbAssocMLeaderActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCALIGNEDDIMACTIONBODY", "AcDbAssocAlignedDimActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOC3POINTANGULARDIMACTIONBODY", "AcDbAssoc3PointAngularDimActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCORDINATEDIMACTIONBODY", "AcDbAssocOrdinateDimActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCROTATEDDIMACTIONBODY", "AcDbAssocRotatedDimActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCARRAYMODIFYPARAMETERS", "AcDbAssocArrayModifyParameters", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCARRAYPATHPARAMETERS", "AcDbAssocArrayPathParameters", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCARRAYPOLARPARAMETERS", "AcDbAssocArrayPolarParameters", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCARRAYRECTANGULARPARAMETERS", "AcDbAssocArrayRectangularParameters", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCARRAYACTIONBODY", "AcDbAssocArrayActionBody", "ObjectDBX Classes", 0, false},
    {"ACDBASSOCARRAYMODIFYACTIONBODY", "AcDbAssocArrayModifyActionBody", "ObjectDBX Classes", 0, false},
    {"PERSUBENTMGR", "AcDbPersSubentManager", "ObjectDBX Classes", 0, false},
    {"ACSH_BOOLEAN_CLASS", "AcDbShBoolean", "ObjectDBX Classes", 0, false},
    {"ACSH_BOX_CLASS", "AcDbShBox", "ObjectDBX Classes", 0, false},
    {"ACSH_BREP_CLASS", "AcDbShBrep", "ObjectDBX Classes", 0, false},
    {"ACSH_CHAMFER_CLASS", "AcDbShChamfer", "ObjectDBX Classes", 0, false},
    {"ACSH_CONE_CLASS", "AcDbShCone", "ObjectDBX Classes", 0, false},
    {"ACSH_CYLINDER_CLASS", "AcDbShCylinder", "ObjectDBX Classes", 0, false},
    {"ACSH_EXTRUSION_CLASS", "AcDbShExtrusion", "ObjectDBX Classes", 0, false},
    {"ACSH_FILLET_CLASS", "AcDbShFillet", "ObjectDBX Classes", 0, false},
    {"ACSH_HISTORY_CLASS", "AcDbShHistory", "ObjectDBX Classes", 0, false},
    {"ACSH_LOFT_CLASS", "AcDbShLoft", "ObjectDBX Classes", 0, false},
    {"ACSH_PYRAMID_CLASS", "AcDbShPyramid", "ObjectDBX Classes", 0, false},
    {"ACSH_REVOLVE_CLASS", "AcDbShRevolve", "ObjectDBX Classes", 0, false},
    {"ACSH_SPHERE_CLASS", "AcDbShSphere", "ObjectDBX Classes", 0, false},
    {"ACSH_SWEEP_CLASS", "AcDbShSweep", "ObjectDBX Classes", 0, false},
    {"ACSH_TORUS_CLASS", "AcDbShTorus", "ObjectDBX Classes", 0, false},
    {"ACSH_WEDGE_CLASS", "AcDbShWedge", "ObjectDBX Classes", 0, false},
    {"ACDB_BLOCKREPRESENTATION_DATA", "AcDbBlockRepresentationData", "ObjectDBX Classes", 0, false},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "AcDbDynamicBlockPurgePreventer", "ObjectDBX Classes", 0, false},
    {"ACDB_DYNAMICBLOCKPROXYNODE", "AcDbDynamicBlockProxyNode", "ObjectDBX Classes", 0, false},
    {"ACAD_EVALUATION_GRAPH", "AcDbEvalGraph", "ObjectDBX Classes", 0, false},
    {"BLOCKGRIPLOCATIONCOMPONENT", "AcDbBlockGripExpr", "ObjectDBX Classes", 0, false},
    {"BLOCKALIGNMENTPARAMETER", "AcDbBlockAlignmentParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKALIGNMENTGRIP", "AcDbBlockAlignmentGrip", "ObjectDBX Classes", 0, false},
    {"BLOCKBASEPOINTPARAMETER", "AcDbBlockBasepointParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKFLIPACTION", "AcDbBlockFlipAction", "ObjectDBX Classes", 0, false},
    {"BLOCKFLIPPARAMETER", "AcDbBlockFlipParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKFLIPGRIP", "AcDbBlockFlipGrip", "ObjectDBX Classes", 0, false},
    {"BLOCKLINEARGRIP", "AcDbBlockLinearGrip", "ObjectDBX Classes", 0, false},
    {"BLOCKLOOKUPGRIP", "AcDbBlockLookupGrip", "ObjectDBX Classes", 0, false},
    {"BLOCKROTATIONGRIP", "AcDbBlockRotationGrip", "ObjectDBX Classes", 0, false},
    {"BLOCKMOVEACTION", "AcDbBlockMoveAction", "ObjectDBX Classes", 0, false},
    {"BLOCKROTATEACTION", "AcDbBlockRotationAction", "ObjectDBX Classes", 0, false},
    {"BLOCKSCALEACTION", "AcDbBlockScaleAction", "ObjectDBX Classes", 0, false},
    {"BLOCKVISIBILITYGRIP", "AcDbBlockVisibilityGrip", "ObjectDBX Classes", 0, false},
    {"BLOCKLINEARPARAMETER", "AcDbBlockLinearParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKROTATIONPARAMETER", "AcDbBlockRotationParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKXYPARAMETER", "AcDbBlockXYParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKVISIBILITYPARAMETER", "AcDbBlockVisibilityParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKPOLARPARAMETER", "AcDbBlockPolarParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKPOLARGRIP", "AcDbBlockPolarGrip", "ObjectDBX Classes", 0, false},
    {"ACDBBLOCKPARAMDEPENDENCYBODY", "AcDbBlockParameterDependencyBody", "ObjectDBX Classes", 0, false},
    {"BLOCKPARAMDEPENDENCYBODY", "AcDbBlockParameterDependencyBody", "ObjectDBX Classes", 0, false},
    {"ACMECOMMANDHISTORY", "AcMeCommandHistory", "AcMeServices", 0, false},
    {"ACMESCOPE", "AcMeScope", "AcMeServices", 0, false},
    {"ACMESTATEMGR", "AcMeStateMgr", "AcMeServices", 0, false},
    {"CSACDOCUMENTOPTIONS", "CDocDataContainer", "\"DERU003_CSAPP\"", 4095, false},
    {"BLOCKALIGNEDCONSTRAINTPARAMETER", "AcDbBlockAlignedConstraintParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKANGULARCONSTRAINTPARAMETER", "AcDbBlockAngularConstraintParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKARRAYACTION", "AcDbBlockArrayAction", "ObjectDBX Classes", 0, false},
    {"BLOCKDIAMETRICCONSTRAINTPARAMETER", "AcDbBlockDiametricConstraintParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKHORIZONTALCONSTRAINTPARAMETER", "AcDbBlockHorizontalConstraintParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKLINEARCONSTRAINTPARAMETER", "AcDbBlockLinearConstraintParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKRADIALCONSTRAINTPARAMETER", "AcDbBlockRadialConstraintParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKVERTICALCONSTRAINTPARAMETER", "AcDbBlockVerticalConstraintParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKLOOKUPACTION", "AcDbBlockLookupAction", "ObjectDBX Classes", 0, false},
    {"BLOCKLOOKUPPARAMETER", "AcDbBlockLookupParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKPOINTPARAMETER", "AcDbBlockPointParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKPOLARSTRETCHACTION", "AcDbBlockPolarStretchAction", "ObjectDBX Classes", 0, false},
    {"BLOCKSTRETCHACTION", "AcDbBlockStretchAction", "ObjectDBX Classes", 0, false},
    {"BLOCKUSERPARAMETER", "AcDbBlockUserParameter", "ObjectDBX Classes", 0, false},
    {"BLOCKXYGRIP", "AcDbBlockXYGrip", "ObjectDBX Classes", 0, false},
    {"BLOCKPROPERTIESTABLE", "AcDbBlockPropertiesTable", "ObjectDBX Classes", 0, false},
    {"BLOCKPROPERTIESTABLEGRIP", "AcDbBlockPropertiesTableGrip", "ObjectDBX Classes", 0, false},
    {"SPATIAL_INDEX", "AcDbSpatialIndex", "ObjectDBX Classes", 0, false},
    {"LAYERFILTER", "AcDbLayerFilter", "ObjectDBX Classes", 0, false},
    {"PARTIAL_VIEWING_INDEX", "OdDbPartialViewingIndex", "ObjectDBX Classes", 0, false},
    {"VBA_PROJECT", "AcDbVbaProject", "ObjectDBX Classes", 0, false},
    {"SECTION_MANAGER", "AcDbSectionManager", "ObjectDBX Classes", 0, false},
    {"SECTION_SETTINGS", "AcDbSectionSettings", "ObjectDBX Classes", 0, false},
    {"LIGHTLIST", "AcDbLightList", "SCENEOE", 0, false},
    {"SUN", "AcDbSun", "SCENEOE", 0, false},
    {"SUNSTUDY", "AcDbSunStudy", "SCENEOE", 0, false},
    {"RENDERSETTINGS", "AcDbRenderSettings", "SCENEOE", 0, false},
    {"MENTALRAYRENDERSETTINGS", "AcDbMentalRayRenderSettings", "SCENEOE", 0, false},
    {"RAPIDRTRENDERSETTINGS", "AcDbRapidRTRenderSettings", "ObjectDBX Classes", 0, false},
    {"RENDERENVIRONMENT", "AcDbRenderEnvironment", "SCENEOE", 0, false},
    {"RENDERGLOBAL", "AcDbRenderGlobal", "SCENEOE", 0, false},
    {"RENDERENTRY", "AcDbRenderEntry", "SCENEOE", 0, false},
    {"RAPIDRTRENDERENVIRONMENT", "AcDbIBLBackground", "SCENEOE", 0, false},
    {"SKYLIGHT_BACKGROUND", "AcDbSkyBackground", "SCENEOE", 0, false},
    {"IMAGE_BACKGROUND", "AcDbImageBackground", "SCENEOE", 0, false},
    {"SOLID_BACKGROUND", "AcDbSolidBackground", "SCENEOE", 0, false},
    {"GROUND_PLANE_BACKGROUND", "AcDbGroundPlaneBackground", "SCENEOE", 0, false},
    {"GRADIENT_BACKGROUND", "AcDbGradientBackground", "SCENEOE", 0, false},
    {"ACDBCURVEPATH", "AcDbCurvePath", "SCENEOE", 0, false},
    {"ACDBMOTIONPATH", "AcDbMotionPath", "SCENEOE", 0, false},
    {"ACDBPOINTPATH", "AcDbPointPath", "SCENEOE", 0, false},
    {"TVDEVICEPROPERTIES", "AcDbTvDeviceProperties", "SCENEOE", 0, false},
    {"ACDBPOINTCLOUDDEF", "AcDbPointCloudDef", "AcDbPointCloudObj", 0, false},
    {"ACDBPOINTCLOUDDEFEX", "AcDbPointCloudDefEx", "AcDbPointCloudObj", 0, false},
    {"ACDBPOINTCLOUDDEF_REACTOR", "AcDbPointCloudDefReactor", "AcDbPointCloudObj", 0, false},
    {"ACDBPOINTCLOUDDEF_REACTOR_EX", "AcDbPointCloudDefReactorEx", "AcDbPointCloudObj", 0, false},
    {"ACDBPOINTCLOUDCOLORMAP", "AcDbPointCloudColorMap", "AcDbPointCloudObj", 0, false},
    {"NAVISWORKSMODELDEF", "AcDbNavisworksModelDef", "ObjectDBX Classes", 0, false},
    {"CONTEXTDATAMANAGER", "AcDbContextDataManager", "ObjectDBX Classes", 0, false},
    {"DATATABLE", "AcDbDataTable", "ObjectDBX Classes", 0, false},
    {"DATALINK", "AcDbDataLink", "ObjectDBX Classes", 0, false},
    {"ACDBPERSSUBENTMANAGER", "AcDbPersSubentManager", "ObjectDBX Classes", 0, false},
    {"GEOMAPIMAGE", "AcDbGeomapImage", "ObjectDBX Classes", 0, false},
    {"ACDBDETAILVIEWSTYLE", "AcDbDetailViewStyle", "ObjectDBX Classes", 0, false},
    {"ACDBSECTIONVIEWSTYLE", "AcDbSectionViewStyle", "ObjectDBX Classes", 0, false},
    {"ACAD_PROXY_ENTITY_WRAPPER", "AcDbProxyEntityWrapper", "ObjectDBX Classes", 0, true},
    {"ACAD_PROXY_OBJECT_WRAPPER", "AcDbProxyObjectWrapper", "ObjectDBX Classes", 0, false},
    {"AEC_REFEDIT_STATUS_TRACKER", "AecDbRefEditStatusTracker", "AecArchBase", 0, false},
    {"EXACXREFPANELOBJECT", "ExAcXREFPanelObject", "EXAC_ESW", 0, false},
    {"XREFPANELOBJECT", "ExAcXREFPanelObject", "EXAC_ESW", 0, false},
    {"NPOCOLLECTION", "AcDbImpNonPersistentObjectsCollection", "ObjectDBX Classes", 0, false},
    {"LSDEFINITION", "AcDbLSDefinition", "DgnLS", 0, false},
    {"LSSYMBOLCOMPONENT", "AcDbLSSymbolComponent", "DgnLS", 0, false},
    {"LSCOMPOUNDCOMPONENT", "AcDbLSCompoundComponent", "DgnLS", 0, false},
    {"LSSTROKEPATTERNCOMPONENT", "AcDbLSStrokePatternComponent", "DgnLS", 0, false},
    {"LSPOINTCOMPONENT", "AcDbLSPointComponent", "DgnLS", 0, false},
    {"LSINTERNALCOMPONENT", "AcDbLSInternalComponent", "DgnLS", 0, false},
    {"McDbContainer2", "McDbContainer2", "NanoSPDS", 0, false},
    {"Wall", "PtDbWall", "NanoSPDS", 0, true},
    {"mcsDbObject", "mcsDbObject", "NanoSPDS", 0, true},
    {"NOTEPOSITION", "mcsDbObjectNotePosition", "NanoSPDS", 0, true},
    {"spdsLevelMark", "mcsDbObjectLevelMark", "NanoSPDS", 0, true},
    {"spdsRelationMark", "mcsDbObjectRelationMark", "NanoSPDS", 0, true},
    {"SECTIONLINE", "AcDbSectionSymbol", "ObjectDBX Classes", 0, true},
    {"DRAWINGVIEW", "AcDbViewBorder", "ObjectDBX Classes", 0, true},
    {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", "AcDbBlkrefObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "AcDbTextObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", "AcDbMTextObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", "AcDbAlignedDimensionObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", "AcDbAngularDimensionObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", "AcDbDiametricDimensionObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", "AcDbRadialDimensionObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", "AcDbRadialDimensionLargeObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", "AcDbOrdinateDimensionObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", "AcDbMLeaderObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", "AcDbMTextAttributeObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", "AcDbLeaderObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", "AcDbFcfObjectContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_HATCHSCALECONTEXTDATA_CLASS", "AcDbHatchScaleContextData", "ObjectDBX Classes", 0, false},
    {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", "AcDbHatchViewContextData", "ObjectDBX Classes", 0, false},
    {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "ObjectDBX Classes", 0, false},
    {"ACDBPLACEHOLDER", "AcDbPlaceHolder", "ObjectDBX Classes", 0, false},
    {"LAYOUT", "AcDbLayout", "ObjectDBX Classes", 0, false},
    {"DICTIONARYVAR", "AcDbDictionaryVar", "ObjectDBX Classes", 0, false},
    {"TABLESTYLE", "AcDbTableStyle", "ObjectDBX Classes", 1025, false},
    {"MATERIAL", "AcDbMaterial", "ObjectDBX Classes", 1025, false},
    {"VISUALSTYLE", "AcDbVisualStyle", "ObjectDBX Classes", 4095, false},
    {"SCALE", "AcDbScale", "ObjectDBX Classes", 1153, false},
    {"MLEADERSTYLE", "AcDbMLeaderStyle", "ACDB_MLEADERSTYLE_CLASS", 4095, false},
    {"CELLSTYLEMAP", "AcDbCellStyleMap", "ObjectDBX Classes", 1025, false},
    {"ACDSRECORD", "AcDsRecord", "AcDsData", 0, false},
    {"ACDSSCHEMA", "AcDsSchema", "AcDsData", 0, false},
    {"XRECORD", "AcDbXrecord", "ObjectDBX Classes", 0, false},
    {"SORTENTSTABLE", "AcDbSortentsTable", "ObjectDBX Classes", 0, false},
    {"BREAKDATA", "AcDbBreakData", "ObjectDBX Classes", 0, false},
    {"BREAKPOINTREF", "AcDbBreakPointRef", "ObjectDBX Classes", 0, false},
    {"IDBUFFER", "AcDbIdBuffer", "ObjectDBX Classes", 0, false},
    {"INDEX", "AcDbIndex", "ObjectDBX Classes", 0, false},
    {"LAYER_INDEX", "AcDbLayerIndex", "ObjectDBX Classes", 0, false},
    {"PARTIAL_VIEWING_FILTER", "OdDbPartialViewingFilter", "Partial viewing filter", 0, false},
    {"WIPEOUTVARIABLES", "AcDbWipeoutVariables", "Wipeout variables", 0, false},
    {"DIMASSOC", "AcDbDimAssoc", "Dimension associations", 0, false},
    {"TABLECONTENT", "AcDbTableContent", "ObjectDBX Classes", 1025, false},
    {"TABLEGEOMETRY", "AcDbTableGeometry", "ObjectDBX Classes", 1025, false},
    {"Format", "mcsDbObjectFormat", "NanoSPDS", 0, true},
    {"RASTERVARIABLES", "AcDbRasterVariables", "ISM", 0, false},
    {"IMAGEDEF", "AcDbRasterImageDef", "ISM", 0, false},
    {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", 1, false},
    {"DBCOLOR", "AcDbColor", "ObjectDBX Classes", 1025, false},
    {"GEODATA", "AcDbGeoData", "ObjectDBX Classes", 1025, false},
    {"PDFDEFINITION", "AcDbPdfDefinition", "ObjectDBX Classes", 1, false},
    {"DWFDEFINITION", "AcDbDwfDefinition", "ObjectDBX Classes", 1, false},
    {"DGNDEFINITION", "AcDbDgnDefinition", "ObjectDBX Classes", 1, false},
    {"SPATIAL_FILTER", "AcDbSpatialFilter", "ObjectDBX Classes", 1, false},
    {"PLOTSETTINGS", "AcDbPlotSettings", "ObjectDBX Classes", 0, false},
    {"GROUP", "AcDbGroup", "ObjectDBX Classes", 0, false},
    {"MLINESTYLE", "AcDbMlineStyle", "ObjectDBX Classes", 0, false},
};

// Stops the build when a row is added or lost by accident; a deliberate change of the table has to
// change this count too.
static_assert(std::size(kDefaultClasses) == 260);

}  // namespace

// A list without contents answers with one common empty vector, so callers can loop over the
// result without a null test. The reference belongs to the present contents: a change to the list
// may move the rows or replace the contents, so it should not be kept across one.
const std::vector<DxfClass>& DxfClassList::classes() const {
  static const std::vector<DxfClass> none;
  return contents_ ? contents_->classes : none;
}

// Every change to rows or index must go through here first; writing to contents_ directly would
// show up in the other lists that hold the same contents. There are three cases: no contents yet
// gives fresh empty ones, contents held elsewhere too are copied in full, rows and index together,
// and contents held by this list alone are changed in place. Pointers into the rows taken before
// the call may afterwards point into the other holders' contents.
DxfClassList::Contents& DxfClassList::own() {
  if (!contents_) {
    contents_ = std::make_shared<Contents>();
  } else if (contents_.use_count() > 1) {
    // The index stores positions and not pointers, so the copied index fits the copied rows as it
    // is.
    contents_ = std::make_shared<Contents>(*contents_);
  } else {
    // The last other holder let go on another thread: its reads come before these changes.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *contents_;
}

// Gives the row the index names, or null when there is none. Rows without a DXF name are not
// indexed, so an empty name finds nothing. The pointer goes straight into the row vector and is
// good only until the list is next changed.
const DxfClass* DxfClassList::find(std::string_view name) const {
  if (!contents_) return nullptr;
  // The upper-cased name in a buffer the thread keeps: a lookup allocates nothing.
  thread_local std::string key;
  // Both branches must give the key that unicode_upper gives, since that is how rows are indexed.
  // For ASCII text unicode_upper is plain ASCII upper-casing, which can be done here in the buffer
  // already at hand; other names need the full conversion.
  if (is_ascii(name)) {
    key.assign(name);
    ascii_upper_in_place(key);
  } else {
    key = unicode_upper(name);
  }
  // Looked up by a view, with no second string made for the key.
  const auto it = contents_->index.find(std::string_view(key));
  return it == contents_->index.end() ? nullptr : &contents_->classes[it->second];
}

const DxfClass* DxfClassList::get(std::string_view name) const { return find(name); }

// Lets the caller change a row without touching lists that hold the same contents. An unknown name
// returns before own() is called, so a miss copies nothing. The DXF name should not be changed
// through the pointer: the index would go on listing the row under its old name.
DxfClass* DxfClassList::get_mut(std::string_view name) {
  const DxfClass* found = find(name);
  if (!found) return nullptr;
  // The position is worked out before own() is called, because own() may swap in a copy and found
  // would then point into the old rows. The position holds in both: row 7 of the old contents is
  // row 7 of the copy.
  const auto at = static_cast<std::size_t>(found - classes().data());
  return &own().classes[at];
}

bool DxfClassList::contains(std::string_view name) const { return find(name) != nullptr; }

// Compares by value, with the cheapest test first. The order of the rows counts, as the vectors
// are compared element by element.
bool DxfClassList::operator==(const DxfClassList& other) const {
  // Lists that hold the same contents, or that both have none, are equal without a look at the
  // rows.
  if (contents_ == other.contents_) return true;
  // A list without contents takes part as an empty one, so a cleared list equals one whose
  // contents exist but have no rows.
  if (classes() != other.classes()) return false;
  // Equal classes can still be indexed apart: of two of one name, push indexes the later one and
  // add_if_absent keeps the first.
  if (!contents_ || !other.contents_) return classes().empty();
  // Example: two rows named SUN at positions 0 and 3. Pushed, the name leads to 3; had the second
  // come in without a name and been named later, it would lead to 0. The rows match, yet find
  // gives different ones.
  return contents_->index == other.contents_->index;
}

// Adds the class under its upper-cased name; if the name is already listed, only the instance
// count of the listed row changes.
void DxfClassList::add_if_absent(DxfClass c) {
  // Made in a statement of its own, before c is moved from: within one call the move could come
  // first and leave no name to read.
  std::string key = unicode_upper(c.dxf_name);
  add_if_absent_by_key(std::move(c), std::move(key));
}

// The key must be unicode_upper of c.dxf_name, handed in by callers that have it already; with any
// other key, find would miss the row. When the name is already listed, the list keeps its length
// and order.
void DxfClassList::add_if_absent_by_key(DxfClass c, std::string key) {
  // Files hold rows without a DXF name (a class known only by its class name): each is a row of
  // its own, which no later row merges into and no name finds.
  const bool named = !key.empty();
  Contents& contents = own();
  if (auto it = contents.index.find(key); named && it != contents.index.end()) {
    // Just the count is taken over. Number, flags and class names of the listed row stay as they
    // are, and the rest of the incoming row is dropped.
    contents.classes[it->second].instance_count = c.instance_count;
    return;
  }
  // A number below 500 means the class has none yet; number_unnumbered draws the line at the same
  // place. A row that brings 500 or more keeps its number.
  if (c.class_number < 500) {
    std::size_t number = 500 + contents.classes.size();
    // The number follows from the position the row is about to get: with 40 rows listed it is 540.
    // It is held at 32767, the largest value of the 16-bit field, which position 32267 reaches;
    // without the limit the cast would turn larger values negative.
    c.class_number = static_cast<std::int16_t>(number > 32767 ? 32767 : number);
  }
  // The size before push_back is the position the new row will have, so the entry must be made
  // before the row is appended.
  if (named) contents.index[std::move(key)] = contents.classes.size();
  contents.classes.push_back(std::move(c));
}

// Puts the rows of a file in front, in their order, then the classes of this list that the file
// does not name, and numbers them all afresh. Rows MESH and SUN taken into a list of SUN and
// LAYOUT give MESH 500, the file's SUN 501 and LAYOUT 502. Where both have a name, the file's row
// wins whole.
void DxfClassList::take_file_classes(std::vector<DxfClass> rows) {
  // Built apart from this list, whose rows are still read in the second loop. Other lists that
  // hold the old contents keep them unchanged.
  DxfClassList merged;
  // The reference stays good during the calls below: merged is the only holder, so own() inside
  // them gives back this same object and makes no copy.
  Contents& contents = merged.own();
  // Room for the case that no name occurs twice, so neither the vector nor the index has to grow
  // on the way.
  contents.classes.reserve(rows.size() + size());
  contents.index.reserve(rows.size() + size());
  for (DxfClass& row : rows) {
    // Clears the number the file gave, so that add_if_absent sets one by position. A name repeated
    // within the file adds no row: the first stays and takes the count of the later one.
    row.class_number = 0;
    merged.add_if_absent(std::move(row));
  }
  for (const DxfClass& c : classes()) {
    // Each name upper-cased once, for the look-up and the entry both.
    std::string key = unicode_upper(c.dxf_name);
    // The test comes before the add, because adding a listed name would overwrite the file's
    // instance count with the one from this list. Rows without a name skip the test, and each is
    // carried over as a row of its own.
    if (!key.empty() && contents.index.contains(key)) continue;
    // Copied and not moved: the old contents may belong to other lists as well.
    DxfClass copy = c;
    copy.class_number = 0;
    merged.add_if_absent_by_key(std::move(copy), std::move(key));
  }
  *this = std::move(merged);
}

// Numbers the rows still below 500, in list order, counting on from highest, and returns the last
// number given. With highest 512 and two such rows they become 513 and 514, and 514 is returned.
// The caller passes a highest of at least 499, since a smaller one would give numbers that still
// count as missing.
std::int16_t DxfClassList::number_unnumbered(std::int16_t highest) {
  const auto unnumbered = [](const DxfClass& c) { return c.class_number < 500; };
  // With nothing to number, the list is left before own() is called, so contents held together
  // with other lists are not copied for no change.
  if (std::none_of(begin(), end(), unnumbered)) return highest;
  for (DxfClass& c : own().classes)
    if (unnumbered(c)) c.class_number = ++highest;
  // Rows keep their positions and names here, so the index needs no update.
  return highest;
}

// Appends the row as it is: no check for a listed name, and no number given, so one below 500
// stays until number_unnumbered is called. A name already listed is kept twice, and the index then
// leads to the new row.
void DxfClassList::push(DxfClass c) {
  Contents& contents = own();
  // Both the name and the position are taken before the append: afterwards c is moved from and the
  // size is one higher. A row without a name gets no entry.
  if (!c.dxf_name.empty()) contents.index[unicode_upper(c.dxf_name)] = contents.classes.size();
  contents.classes.push_back(std::move(c));
}

namespace {

// The default classes as records, with the upper-cased names they are indexed by: made once, since
// every new document lists them and upper-casing 260 names is most of the cost of listing them.
struct DefaultClassRecord {
  // A pattern to copy from; its class number is set only in the copy that goes into a list.
  DxfClass value;
  // Made with unicode_upper, as the other index keys are, so a row listed earlier under the same
  // name is recognised.
  std::string key;
};

// The records are built at the first call; C++ makes other threads wait until a local static is
// ready. After that they are only read, so lists in several threads can be filled from them at
// once.
const std::vector<DefaultClassRecord>& default_class_records() {
  static const std::vector<DefaultClassRecord> classes = [] {
    std::vector<DefaultClassRecord> out;
    out.reserve(std::size(kDefaultClasses));
    for (const auto& row : kDefaultClasses) {
      DxfClass c = DxfClass::new_named(row.dxf_name, row.cpp_class_name);
      c.application_name = row.application_name;
      c.proxy_flags = row.proxy_flags;
      // The item class id and the entity flag go together; for other rows both stay as new_named
      // set them.
      if (row.is_entity) {
        c.item_class_id = kEntityItemClassId;
        c.is_an_entity = true;
      }
      // Taken before c is moved into the record in the next statement.
      std::string key = unicode_upper(c.dxf_name);
      out.push_back({std::move(c), std::move(key)});
    }
    return out;
  }();
  return classes;
}

}  // namespace

// Appends the built-in classes whose names are not listed yet. Unlike add_if_absent, it leaves a
// listed row wholly alone, instance count included, so calling it again adds nothing.
void DxfClassList::add_default_classes() {
  const std::vector<DefaultClassRecord>& defaults = default_class_records();
  Contents& contents = own();
  contents.classes.reserve(contents.classes.size() + defaults.size());
  // Room for all the defaults at once, in case none is listed yet.
  contents.index.reserve(contents.index.size() + defaults.size());
  for (const DefaultClassRecord& d : defaults) {
    // Goes by the DXF name alone: a listed row that has only the same C++ class name does not keep
    // a default out.
    if (contents.index.contains(d.key)) continue;
    // As add_if_absent numbers a class without a number of its own.
    DxfClass c = d.value;
    // Counts every row before it, not just the defaults: after three rows with other names MESH
    // gets 503. A skipped default leaves no gap in the numbers.
    const std::size_t number = 500 + contents.classes.size();
    c.class_number = static_cast<std::int16_t>(number > 32767 ? 32767 : number);
    // The key is copied, as the record serves later lists too, and the size is read before the row
    // is appended.
    contents.index.emplace(d.key, contents.classes.size());
    contents.classes.push_back(std::move(c));
  }
}

// Lets go of the contents and erases nothing in them: other lists that hold them keep their rows,
// and the last holder frees them. Afterwards find gives null, and the next change starts with
// fresh contents.
void DxfClassList::clear() { contents_.reset(); }

}  // namespace zaruziru

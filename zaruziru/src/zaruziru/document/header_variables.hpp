#pragma once

#include <cstdint>
#include <numbers>
#include <string>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// The drawing-wide settings of the HEADER section. A variable with a DXF name is the field of that
// name in lower case without the "$" ($LTSCALE is `ltscale`); the default member values are those
// of a new drawing. The dimension defaults here are those of the current style of a new drawing
// and differ from DimStyle's own defaults on purpose.
struct HeaderVariables {
  // $HANDSEED. Writers emit Document::next_handle_seed, not this field.
  Handle handseed{1};
  std::string dwgcodepage = "ANSI_1252";
  // The DWG file header's code-page number the drawing was read with (0: not read from a DWG). Several
  // numbers share a name (31 and 39 are both "GB2312"): a save writes this one back while
  // `dwgcodepage` still names it, so that other programs decode the texts as before.
  std::uint16_t dwg_code_page_number = 0;

  Vector3 insbase;
  Vector3 extmin{1e20, 1e20, 1e20};
  Vector3 extmax{-1e20, -1e20, -1e20};
  Vector2 limmin;
  Vector2 limmax;
  bool orthomode = false;
  std::int32_t osmode = 0;
  bool regenmode = true;
  bool fillmode = true;
  bool qtextmode = false;
  bool mirrtext = false;
  double ltscale = 1.0;
  std::int16_t attmode = 1;
  double textsize = 2.5;
  double tracewid = 0.05;
  std::string textstyle = "Standard";
  std::string cmlstyle = "Standard";
  std::string ctablestyle = "Standard";
  std::string cmleaderstyle = "Standard";
  std::string clayer = "0";
  std::string celtype = "ByLayer";
  Color cecolor = Color::by_layer();
  std::int16_t celweight = -1;  // raw DXF 370 number
  double celtscale = 1.0;
  bool dispsilh = false;
  bool lwdisplay = false;
  std::int16_t lunits = 2;
  std::int16_t luprec = 4;
  std::int16_t aunits = 0;
  std::int16_t auprec = 0;
  std::int16_t measurement = 0;
  std::int16_t insunits = 0;
  std::int16_t pdmode = 0;
  double pdsize = 0.0;
  bool plinegen = false;
  bool psltscale = true;

  double dimscale = 1.0;
  double dimasz = 0.18;
  double dimexo = 0.0625;
  double dimdli = 0.38;
  double dimrnd = 0.0;
  double dimdle = 0.0;
  double dimexe = 0.18;
  double dimtp = 0.0;
  double dimtm = 0.0;
  double dimtxt = 0.18;
  double dimcen = 0.09;
  double dimtsz = 0.0;
  bool dimtol = false;
  bool dimlim = false;
  bool dimtih = true;
  bool dimtoh = true;
  bool dimse1 = false;
  bool dimse2 = false;
  std::int16_t dimtad = 0;
  std::int16_t dimzin = 0;
  Color dimclrd = Color::by_block();
  Color dimclre = Color::by_block();
  Color dimclrt = Color::by_block();
  double dimgap = 0.09;
  bool dimalt = false;
  std::int16_t dimaltd = 2;
  double dimaltf = 25.4;
  double dimlfac = 1.0;
  bool dimtofl = false;
  double dimtvp = 0.0;
  bool dimtix = false;
  bool dimsoxd = false;
  bool dimsah = false;
  std::string dimapost;
  std::string dimstyle = "Standard";
  std::int16_t dimlunit = 2;
  std::int16_t dimdec = 4;
  std::int16_t dimtdec = 4;
  std::int16_t dimaltu = 2;
  std::int16_t dimalttd = 4;
  std::int16_t dimaunit = 0;
  std::int16_t dimadec = 0;
  std::int16_t dimjust = 0;
  bool dimsd1 = false;
  bool dimsd2 = false;
  std::int16_t dimtolj = 1;
  std::int16_t dimtzin = 0;
  std::int16_t dimaltz = 0;
  std::int16_t dimalttz = 0;
  std::int16_t dimatfit = 3;  // $DIMFIT writes here too
  char32_t dimdsep = U'.';
  std::int16_t dimtmove = 0;
  std::int16_t dimfrac = 0;
  std::int16_t dimlwd = -2;  // raw DXF 370 number
  std::int16_t dimlwe = -2;  // raw DXF 370 number
  double dimtfac = 1.0;
  // Further dimension variables of the current style that a DXF header may carry.
  std::string dimpost;
  std::string dimldrblk;
  double dimaltrnd = 0.0;

  bool splframe = false;
  std::int16_t splinetype = 6;
  std::int16_t splinesegs = 8;
  std::int16_t surftab1 = 6;
  std::int16_t surftab2 = 6;
  std::int16_t surftype = 6;
  std::int16_t surfu = 6;
  std::int16_t surfv = 6;
  bool worldview = true;
  double pelevation = 0.0;
  double plinewid = 0.0;
  std::int16_t maxactvp = 64;
  bool tilemode = true;
  bool plimcheck = false;
  bool visretain = true;
  std::string cannoscale = "1:1";
  double cannoscalevalue = 1.0;
  double tdcreate = 0.0;  // Julian date
  double tdupdate = 0.0;  // Julian date
  double tdindwg = 0.0;
  Vector3 ucsorg;
  Vector3 ucsxdir{1.0, 0.0, 0.0};
  Vector3 ucsydir{0.0, 1.0, 0.0};

  // Further variables that the DXF reader recognises and the DWG header carries.
  bool dimaso = true;
  bool dimsho = true;
  bool delobj = true;
  bool attreq = true;
  bool attdia = true;
  std::int16_t useri1 = 0;
  std::int16_t useri2 = 0;
  std::int16_t useri3 = 0;
  std::int16_t useri4 = 0;
  std::int16_t useri5 = 0;
  double userr1 = 0.0;
  double userr2 = 0.0;
  double userr3 = 0.0;
  double userr4 = 0.0;
  double userr5 = 0.0;
  std::int16_t coords = 2;
  double angbase = 0.0;
  std::int16_t angdir = 0;
  std::int16_t cmljust = 0;
  std::int16_t halogap = 0;
  std::int16_t endcaps = 0;
  std::int16_t dimazin = 0;
  bool dimupt = false;
  std::string dimblk;
  std::string dimblk1;
  std::string dimblk2;
  std::string ucsbase;
  std::string ucsname;
  std::string lastsavedby;  // $LASTSAVEDBY
  double viewtwist = 0.0;   // $VIEWTWIST

  // Handles of the table objects and of the standard records (0 in the default record).
  Handle block_record_table_handle;
  Handle layer_table_handle;
  Handle text_style_table_handle;
  Handle linetype_table_handle;
  Handle view_table_handle;
  Handle ucs_table_handle;
  Handle vport_table_handle;
  Handle app_id_table_handle;
  Handle dim_style_table_handle;
  Handle viewport_entity_header_table_handle;
  Handle named_objects_dictionary_handle;
  Handle current_layer_handle;
  Handle current_text_style_handle;
  Handle current_linetype_handle;
  Handle current_dim_style_handle;
  Handle current_mline_style_handle;
  Handle current_material_handle;
  Handle dim_text_style_handle;
  Handle dim_linetype_handle;
  Handle dim_ext_line1_linetype_handle;
  Handle dim_ext_line2_linetype_handle;
  Handle bylayer_linetype_handle;
  Handle byblock_linetype_handle;
  Handle continuous_linetype_handle;
  Handle model_space_block_handle;
  Handle paper_space_block_handle;
  Handle group_dictionary_handle;
  Handle mline_style_dictionary_handle;
  Handle layout_dictionary_handle;
  Handle plot_settings_dictionary_handle;
  Handle plot_style_name_dictionary_handle;
  Handle material_dictionary_handle;
  Handle color_dictionary_handle;
  Handle visual_style_dictionary_handle;
  Handle current_viewport_entity_header_handle;
  Handle ucs_ortho_ref_handle;
  Handle paper_ucs_ortho_ref_handle;

  // Variables the DWG header section carries ($NAME of the DXF reader in brackets where one exists).
  std::string project_name;     // $PROJECTNAME
  std::string menu_name;        // $MENU
  std::string fingerprint_guid;  // $FINGERPRINTGUID
  std::string version_guid;     // $VERSIONGUID
  std::string hyperlink_base;   // $HYPERLINKBASE
  std::string stylesheet;       // $STYLESHEET
  std::string paper_ucs_name;   // $PUCSNAME
  std::string extra_text_2;
  std::string extra_text_3;

  double sketch_increment = 0.1;  // $SKETCHINC
  double thickness = 0.0;         // $THICKNESS
  double fillet_radius = 0.0;     // $FILLETRAD
  double chamfer_a = 0.0;         // $CHAMFERA
  double chamfer_b = 0.0;         // $CHAMFERB
  double chamfer_c = 0.0;         // $CHAMFERC
  double chamfer_d = 0.0;         // $CHAMFERD
  double elevation = 0.0;         // $ELEVATION (model space)
  double facet_resolution = 0.5;  // $FACETRES
  double mline_scale = 1.0;       // $CMLSCALE
  double paper_viewport_scale = 0.0;  // $PSVPSCALE
  double user_timer = 0.0;        // $TDUSRTIMER
  double loft_angle1 = std::numbers::pi / 2.0;  // $LOFTANG1
  double loft_angle2 = std::numbers::pi / 2.0;  // $LOFTANG2
  double loft_magnitude1 = 0.0;   // $LOFTMAG1
  double loft_magnitude2 = 0.0;   // $LOFTMAG2
  double latitude = 37.795;       // $LATITUDE
  double longitude = -122.394;    // $LONGITUDE
  double north_direction = 0.0;   // $NORTHDIRECTION
  double steps_per_second = 2.0;  // $STEPSPERSEC
  double step_size = 6.0;         // $STEPSIZE
  double lens_length = 50.0;      // $LENSLENGTH
  double camera_height = 0.0;     // $CAMERAHEIGHT
  double shadow_plane_location = 0.0;  // $SHADOWPLANELOCATION

  Vector3 paper_insbase;                        // $PINSBASE
  Vector3 paper_extmin{1e20, 1e20, 1e20};       // $PEXTMIN
  Vector3 paper_extmax{-1e20, -1e20, -1e20};    // $PEXTMAX
  Vector2 paper_limmin;                         // $PLIMMIN
  Vector2 paper_limmax;                         // $PLIMMAX
  Vector3 paper_ucs_origin;                     // $PUCSORG
  Vector3 paper_ucs_x_axis{1.0, 0.0, 0.0};      // $PUCSXDIR
  Vector3 paper_ucs_y_axis{0.0, 1.0, 0.0};      // $PUCSYDIR

  std::int32_t time_zone = -8000;        // $TIMEZONE
  std::int16_t drag_mode = 2;            // $DRAGMODE
  std::int16_t proxy_graphics = 1;       // $PROXYGRAPHICS
  std::int16_t tree_depth = 3020;        // $TREEDEPTH
  std::int16_t pick_style = 1;           // $PICKSTYLE
  std::int16_t shade_edge = 3;           // $SHADEDGE
  std::int16_t shade_diffuse = 70;       // $SHADEDIF
  std::int16_t isolines = 4;             // $ISOLINES
  std::int16_t text_quality = 50;        // $TEXTQLTY
  std::int16_t sort_ents = 127;          // $SORTENTS
  std::int16_t index_ctl = 0;            // $INDEXCTL
  std::int16_t hide_text = 1;            // $HIDETEXT
  std::int16_t xclip_frame = 2;          // $XCLIPFRAME
  std::int16_t obscured_color = 257;     // $OBSCOLOR, raw colour number
  std::int16_t obscured_linetype = 0;    // $OBSLTYPE
  std::int16_t intersection_display = 0;  // $INTERSECTIONDISPLAY
  std::int16_t intersection_color = 257;  // $INTERSECTIONCOLOR, raw colour number
  std::int16_t dim_assoc = 2;            // $DIMASSOC
  std::int16_t plot_style_name_type = 0;  // $CEPSNTYPE
  std::int16_t join_style = 0;           // $JOINSTYLE
  std::int16_t loft_param = 7;           // $LOFTPARAM
  std::int16_t loft_normals = 1;         // $LOFTNORMALS
  std::int16_t ucs_ortho_view = 0;       // $UCSORTHOVIEW
  std::int16_t paper_ucs_ortho_view = 0;  // $PUCSORTHOVIEW
  std::uint64_t required_versions = 0;   // $REQUIREDVERSIONS

  bool limcheck = false;        // $LIMCHECK
  bool user_timer_on = true;    // $USRTIMER
  bool blip_mode = false;       // $BLIPMODE
  bool camera_display = false;  // $CAMERADISPLAY
  bool xedit = true;            // $XEDIT
  bool ext_names = true;        // $EXTNAMES
  bool plot_style_mode = true;  // $PSTYLEMODE
  bool ole_startup = false;     // $OLESTARTUP
};

}  // namespace zaruziru

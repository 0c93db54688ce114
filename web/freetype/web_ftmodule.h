/*
 * The FreeType modules of the browser build: the suite's fonts are plain
 * TrueType (glyph outlines with their hinting instructions in SFNT tables),
 * drawn in monochrome. No other driver, no anti-aliasing renderer and no
 * auto-hinter: with the fonts' own instructions FreeType never calls it.
 */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )

// The browser build's font collection (see fonts_fetched.cpp). Emscripten
// includes this only in a program that draws text; then its script starts
// fetching fonts.ttc, from beside the script, as it loads, and the program
// starts once both the collection and the WebAssembly are there.
mergeInto(LibraryManager.library, {
    platform_font_collection__deps: ["malloc"],
    platform_font_collection__postset: `
        addRunDependency("fonts");
        fetch(locateFile("fonts.ttc"))
            .then((response) => {
                if (!response.ok) throw new Error("HTTP status " + response.status);
                return response.arrayBuffer();
            })
            .then((bytes) => {
                Module.fontCollection = new Uint8Array(bytes);
                removeRunDependency("fonts");
            })
            .catch((error) => abort("cannot load the fonts (fonts.ttc): " + error));`,
    platform_font_collection: function(size) {
        const bytes = Module.fontCollection;
        const data = _malloc(bytes.length);
        HEAPU8.set(bytes, data);
        HEAPU32[size >> 2] = bytes.length;
        delete Module.fontCollection;
        return data;
    },
});

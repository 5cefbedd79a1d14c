# Copies the fetched Leaflet files (scripts/fetch-leaflet) into the program's assets/leaflet
# folder; does nothing when they were not fetched (the HTML map page then uses a CDN).
# Arguments: -DSRC=<fetched folder> -DDST=<runtime folder>/assets/leaflet
if(EXISTS "${SRC}/leaflet.css" AND EXISTS "${SRC}/leaflet.js")
  file(MAKE_DIRECTORY "${DST}")
  file(MAKE_DIRECTORY "${DST}/images")
  foreach(name leaflet.css leaflet.js LICENSE images/layers.png images/layers-2x.png
          images/marker-icon.png images/marker-icon-2x.png images/marker-shadow.png)
    if(EXISTS "${SRC}/${name}")
      file(COPY_FILE "${SRC}/${name}" "${DST}/${name}" ONLY_IF_DIFFERENT)
    endif()
  endforeach()
endif()

# Copies the fetched Leaflet files (scripts/fetch-leaflet) into the program's assets/leaflet
# folder; does nothing when they were not fetched (the HTML map page then uses a CDN).
# Arguments: -DSRC=<fetched folder> -DDST=<runtime folder>/assets/leaflet
if(EXISTS "${SRC}/leaflet.css" AND EXISTS "${SRC}/leaflet.js")
  file(MAKE_DIRECTORY "${DST}")
  foreach(name leaflet.css leaflet.js LICENSE)
    if(EXISTS "${SRC}/${name}")
      file(COPY_FILE "${SRC}/${name}" "${DST}/${name}" ONLY_IF_DIFFERENT)
    endif()
  endforeach()
endif()

# The button pictures of ui/pictures, compiled into the ui layer: each icon
# drawn by hand at 16 and 22 pixels and scalable for the other sizes.
file(GLOB qir_picture_files CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/ui/pictures/scalable/*.svg
     ${CMAKE_SOURCE_DIR}/ui/pictures/16/*.png
     ${CMAKE_SOURCE_DIR}/ui/pictures/22/*.png)
qt_add_resources(qir_ui qir_pictures PREFIX /pictures BASE ${CMAKE_SOURCE_DIR}/ui/pictures
                 FILES ${qir_picture_files})

# The Debian package a shop installs (scripts/paket.sh): the programs under bin, the
# templates, sound and picture under share/kasiva, the menu entry and icon. Installed,
# the program finds its files from its own place (<prefix>/bin beside
# <prefix>/share/kasiva) and reads settings from /etc/kasiva and ~/.config/kasiva.
include(GNUInstallDirs)

set(KASIVA_PAKET_SORUMLUSU "Velmo Yazılım <destek@velmo.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(KASIVA_PAKETLEME_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KASIVA_PAKET_SURUMU ${PROJECT_VERSION})

# kasiva runs kasiva-tablo-okuyucu from its own folder.
install(TARGETS kasiva kasiva-kurulum kasiva-tablo-okuyucu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KASIVA_RESOURCE_DIR}/Rapor DESTINATION ${CMAKE_INSTALL_DATADIR}/kasiva)
install(FILES ${KASIVA_RESOURCE_DIR}/hata.wav ${KASIVA_RESOURCE_DIR}/Resim_Yok.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kasiva)
install(FILES ${KASIVA_PAKETLEME_DIR}/kasiva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256)
  install(FILES ${KASIVA_PAKETLEME_DIR}/simge/kasiva-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kasiva.png)
endforeach()
install(FILES ${KASIVA_PAKETLEME_DIR}/simge/kasiva.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The changelog and manual pages as Debian keeps them: gzip -9 without a name or time
# in the header, so the same sources give the same package.
set(KASIVA_PAKET_BELGE ${CMAKE_BINARY_DIR}/paket-belgeleri)
file(MAKE_DIRECTORY ${KASIVA_PAKET_BELGE}/man)
foreach(page changelog man/kasiva.1 man/kasiva-kurulum.1 man/kasiva-tablo-okuyucu.1)
  set(KASIVA_SURUM ${KASIVA_PAKET_SURUMU})
  set(KASIVA_SORUMLU ${KASIVA_PAKET_SORUMLUSU})
  configure_file(${KASIVA_PAKETLEME_DIR}/${page} ${KASIVA_PAKET_BELGE}/${page} @ONLY)
  execute_process(COMMAND gzip -9nf ${KASIVA_PAKET_BELGE}/${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${KASIVA_PAKETLEME_DIR}/copyright ${KASIVA_PAKET_BELGE}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kasiva)
install(FILES ${KASIVA_PAKET_BELGE}/man/kasiva.1.gz ${KASIVA_PAKET_BELGE}/man/kasiva-kurulum.1.gz
              ${KASIVA_PAKET_BELGE}/man/kasiva-tablo-okuyucu.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kasiva)
set(CPACK_PACKAGE_VENDOR "Velmo Yazılım")
set(CPACK_PACKAGE_VERSION ${KASIVA_PAKET_SURUMU})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KASIVA_PAKET_SORUMLUSU})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point of sale and stock program for small shops")
# The synopsis comes from the summary; CPack indents each line by one space and turns
# the empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kasiva sells by barcode, scale barcode and product buttons, parks
and recalls sales, takes cash, card and split payments and prints
receipts. The back office keeps products, stock movements, the stock
count, price changes, spreadsheet import and export, barcode labels and
the end-of-day and sales reports.

Its data lives in Firebird 3 databases: a local data folder opened by
the embedded engine, or a Firebird server on the shop's main machine
for several tills (package firebird3.0-server).")
# The libraries the programs link come from dpkg-shlibdeps; the embedded engine and the
# window system's plugin are loaded at run time and so named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server, firebird3.0-utils, qt6-translations-l10n, cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

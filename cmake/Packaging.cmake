# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package: `cpack -G DEB` in the build folder (or ./dev.sh
# package). Its run-time dependencies are worked out by dpkg-shlibdeps from
# the libraries the executable links.
set(CPACK_PACKAGE_NAME quillary)
set(CPACK_PACKAGE_VENDOR "Quillary")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keep the income and expense records you need at tax time")
# Debian shows the long description as it is: lines under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Quillary keeps the income and expense records that a household or a small"
    "business needs at tax time: enter, browse, correct, add, delete, sort and"
    "search them, list and print the records of each tax category with running"
    "totals, sum up a tax year, export to CSV and import the CSV statements of"
    "bank and card accounts.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quillary.org/")
set(CPACK_PACKAGE_CONTACT "Quillary developers <developers@quillary.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a platform plugin Qt opens no window at all; the receipt reader
# needs the OCR engine's English and orientation data.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, tesseract-ocr-eng, tesseract-ocr-osd")
# The forms are laid out for a narrow font, whose widths Liberation Sans
# has; the desktop's menus, file types and icons pick up what the package
# brings.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, desktop-file-utils, shared-mime-info, hicolor-icon-theme")
# Stripped, as Debian installs programs.
set(CPACK_STRIP_FILES ON)
# Folders as Debian wants them whatever the umask of the build (a group
# that may write would otherwise come along from a umask of 002).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

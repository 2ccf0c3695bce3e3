# The product's names, for the desktop programs and the web page. The programs and the Windows
# resources take them from here, the scripts and tests from product.sh, which the desktop build
# writes.
# The window's title, and the name of the Windows shortcut, install folder and installed entry:
set(QTR_PRODUCT_NAME "QTR-4 Firmware Updater")
# The application's name as the system shows it:
set(QTR_APPLICATION_NAME "TESKA Firmware Updater")
set(QTR_PUBLISHER "TESKA")
set(QTR_PROGRAM_NAME qtr4-updater)
# The command-line updater's file name:
set(QTR_CLI_PROGRAM_NAME qtr4-cli)

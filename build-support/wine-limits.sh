# wine-limits.sh - sourced by wine-env.sh and wine-window-run: how long each
# step of preparing a Wine prefix or starting its session may take.
#
# Time limits, in seconds.
# Under emulation on a loaded machine, Wine processes now and then hang or
# spin; every step of the set-up has a limit, after which the session is
# killed (and prefix creation is tried once more).
PREFIX_CREATION_LIMIT=480   # wineboot --init: about a minute for i686, 10 s for x86_64
REGISTRY_IMPORT_LIMIT=300   # reg.exe import of wine-prefix.reg
SERVER_EXIT_LIMIT=300       # a server saving the registry as it exits
SESSION_START_LIMIT=600     # the first program of a session (wineboot, services.exe)
FOREIGN_SERVER_LIMIT=60     # a server this script did not start, let finish before ours

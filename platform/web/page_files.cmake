# The files of the page served beside each other, which its service worker keeps.
set(QOR_PAGE_FILES qor.html qor.js qor.wasm qor.webmanifest qor-192.png qor-512.png)

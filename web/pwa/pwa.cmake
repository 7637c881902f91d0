# The site build as an installable offline web app: site/index.html (the shell with the web app
# manifest, the build's id and the service worker's registration), site/sw.js,
# site/manifest.webmanifest and site/icons/ (web/pwa/make_site.py). The page depends on the
# program's files, whose hash names the build. Included by src/app/web/CMakeLists.txt.
set(pwa_dir ${PROJECT_SOURCE_DIR}/web/pwa)
file(GLOB pwa_icons CONFIGURE_DEPENDS ${pwa_dir}/icons/*.png)
add_custom_command(OUTPUT ${site_dir}/index.html
  BYPRODUCTS ${site_dir}/sw.js ${site_dir}/manifest.webmanifest
  COMMAND ${APOGEE_PYTHON3} ${pwa_dir}/make_site.py --shell ${shell} --site ${site_dir} --icons ${pwa_dir}/icons
          --sw ${pwa_dir}/sw.js
  DEPENDS ${shell} apogee_web ${pwa_dir}/make_site.py ${pwa_dir}/sw.js ${pwa_icons}
  COMMENT "Web page: site/index.html, the installable offline site (manifest, service worker, icons)"
  VERBATIM)

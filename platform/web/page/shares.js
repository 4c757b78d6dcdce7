// The page's share links: after a save the bar offers a link to this page that carries
// the saved sprite; the page opened at such a link, or given one, opens the sprite in a
// new run. A page opened from file:// offers no links.
function qorShares(page, parts) {
  // Far more than the longest sprite program: a link that unpacks to more holds none.
  const MOST_LINKED_BYTES = 1 << 20;
  // Where the program writes the rle program of a link.
  const SHARED_FILE = "/tmp/qor-link.bas";
  let shareOffers = 0;

  // The link to the sprite of the file saved last.
  async function offer() {
    const offer = ++shareOffers;
    // Called while the program saves: the program is asked once it waits.
    await null;
    if (!/^https?:$/.test(location.protocol)) return;
    const names = parts.storage.folderFiles();
    const mtime = function (name) { return FS.stat(parts.storage.pathOf(name)).mtime.getTime(); };
    const newest = names.sort(function (a, b) { return mtime(b) - mtime(a); })[0];
    if (newest === undefined || parts.call("qor_write_share", [parts.storage.pathOf(newest), SHARED_FILE], true) !== "") return;
    const rle = FS.readFile(SHARED_FILE);
    FS.unlink(SHARED_FILE);
    const url = new URL(location.href);
    url.hash = await qorShareLinks.fragmentOf(newest, rle);
    if (offer !== shareOffers) return;
    parts.bar.offerShare(url.href, newest);
  }

  // The sprite of the page's fragment, if it has one, opened in a new run; a fragment
  // that holds none is told in the message line.
  async function openLinked() {
    const fragment = location.hash.slice(1);
    if (!qorShareLinks.carriesSprite(fragment)) return;
    // Taken once: a reload starts afresh.
    history.replaceState(null, "", location.pathname + location.search);
    parts.bar.tell("");
    let linked;
    try {
      linked = await qorShareLinks.spriteOf(fragment, MOST_LINKED_BYTES);
    } catch (error) {
      parts.bar.tell("The sprite of the link could not be read: the link is broken or cut short (" + (error.message || error) + ").");
      return;
    }
    await parts.opening.open(new URLSearchParams(fragment).has("name") ? linked.name : "shared.bas", linked.bytes,
      function (refusal) { parts.bar.tell("The link holds no sprite that QOR can open: " + refusal); });
  }
  window.addEventListener("hashchange", function () { openLinked().catch(console.error); });

  return { offer, openLinked };
}

// The picture on the canvas, at 4:3 in the largest whole multiple of 320 x 240 that fits
// the page beside the keys on the screen.
function qorScreen(page) {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const touch = document.getElementById("touch");

  page.draw = function (rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    if (page.frames++ === 0) page.firstFrameAt = performance.now();
    const now = performance.now();
    for (const time of page.untaken) page.latencies.push(now - time);
    page.untaken = [];
  };

  // Where not even twice 320 x 240 fits, as large as fits.
  function fit() {
    const stage = document.getElementById("stage");
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight - document.getElementById("bar").offsetHeight;
    const padShown = touch.classList.contains("shown");
    const beside = padShown && width > height;
    stage.classList.toggle("beside", beside);
    touch.style.width = beside ? Math.min(380, Math.floor(width * 0.45)) + "px" : "";
    const room = [width - (beside ? touch.offsetWidth : 0), height - (padShown && !beside ? touch.offsetHeight : 0)];
    const most = Math.min(room[0] / 320, room[1] / 240);
    const scale = most >= 2 ? Math.floor(most) : Math.max(most, 0.5);
    canvas.style.width = Math.floor(320 * scale) + "px";
  }
  window.addEventListener("resize", fit);
  // Links that come or go can wrap the bar onto more lines, or fewer.
  new ResizeObserver(fit).observe(document.getElementById("bar"));

  return { canvas, fit };
}

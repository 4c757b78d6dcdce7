// The picture on the canvas, at 4:3 in the largest whole multiple of 320 x 240 that fits
// the page beside the keys on the screen; or the zoomed view of it, panes of the
// picture that the program lays out in the room the page has, in the screen's pixels.
function qorScreen(page) {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const touch = document.getElementById("touch");
  const picture = document.createElement("canvas");
  const pictureContext = picture.getContext("2d");
  let zoomed = null;  // the zoomed view: its canvas size and its panes

  // The picture on the canvas as it is, or its panes: [x, y, width, height] of the
  // picture, then of the canvas, each.
  function compose() {
    if (!zoomed) {
      if (canvas.width !== picture.width || canvas.height !== picture.height) {
        canvas.width = picture.width;
        canvas.height = picture.height;
      }
      context.drawImage(picture, 0, 0);
      return;
    }
    if (canvas.width !== zoomed.width || canvas.height !== zoomed.height) {
      canvas.width = zoomed.width;
      canvas.height = zoomed.height;
    }
    context.imageSmoothingEnabled = false;
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
    for (const p of zoomed.panes) context.drawImage(picture, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  }

  // One ImageData over the program's picture in its memory, made anew only when the
  // picture moves, changes size or the memory grows. The whole picture goes straight to
  // the canvas, only its changed areas put (x, y, width, height each); the zoomed view's
  // panes are drawn from a copy of the picture.
  let image = null, imageAt = -1;
  page.draw = function (memory, at, width, height, areas) {
    if (!image || image.data.buffer !== memory || imageAt !== at || image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(memory, at, width * height * 4), width, height);
      imageAt = at;
    }
    const target = zoomed ? pictureContext : context;
    if (target.canvas.width !== width || target.canvas.height !== height) {
      target.canvas.width = width;
      target.canvas.height = height;
      areas = [0, 0, width, height];
    }
    for (let i = 0; i < areas.length; i += 4) target.putImageData(image, 0, 0, areas[i], areas[i + 1], areas[i + 2], areas[i + 3]);
    if (zoomed) compose();
    if (page.frames++ === 0) {
      page.firstFrameAt = performance.now();
      setTimeout(page.firstFrameShown);
    }
    const now = performance.now();
    for (const time of page.untaken) page.latencies.push(now - time);
    page.untaken = [];
  };

  page.showPanes = function (panes, width, height) {
    zoomed = panes.length > 0 ? { panes, width, height } : null;
    page.zoomed = zoomed !== null;
    page.shownPanes = panes;  // for tests: where the canvas shows which part of the picture
    canvas.classList.toggle("zoomed", page.zoomed);
    fit();
    if (zoomed && image) {
      picture.width = image.width;
      picture.height = image.height;
      pictureContext.putImageData(image, 0, 0);
    }
    if (zoomed || !image) compose();
    else {
      canvas.width = image.width;
      canvas.height = image.height;
      context.putImageData(image, 0, 0);
    }
  };

  // The room beside the keys on the screen, in CSS pixels.
  function room() {
    const stage = document.getElementById("stage");
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight - document.getElementById("bar").offsetHeight;
    const padShown = touch.classList.contains("shown");
    const beside = padShown && width > height;
    stage.classList.toggle("beside", beside);
    touch.style.width = beside ? Math.min(380, Math.floor(width * 0.45)) + "px" : "";
    return [width - (beside ? touch.offsetWidth : 0), height - (padShown && !beside ? touch.offsetHeight : 0)];
  }

  // The zoomed view's room in the screen's pixels.
  page.viewRoom = function () {
    return room().map(function (size) { return Math.max(0, Math.floor(size * devicePixelRatio)); });
  };

  // Where not even twice 320 x 240 fits, as large as fits. The zoomed view takes its
  // canvas pixels as the screen's.
  function fit() {
    const [width, height] = room();
    if (zoomed) {
      canvas.style.width = zoomed.width / devicePixelRatio + "px";
      canvas.style.height = zoomed.height / devicePixelRatio + "px";
      return;
    }
    const most = Math.min(width / 320, height / 240);
    const scale = most >= 2 ? Math.floor(most) : Math.max(most, 0.5);
    canvas.style.width = Math.floor(320 * scale) + "px";
    canvas.style.height = "";
  }
  // A new size of the page is a new room for the zoomed view.
  function resized() {
    fit();
    page.gesture({ kind: 0 });
  }
  window.addEventListener("resize", resized);
  // At the page's first layout, and when links that come or go wrap the bar onto more
  // lines, or fewer.
  new ResizeObserver(resized).observe(document.getElementById("bar"));

  return { canvas, fit: resized };
}

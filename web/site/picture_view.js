// The shown picture: a canvas at the picture's own size, W x H, scaled only
// by CSS, whole pixels kept sharp; fit to the view, 1:1 or a whole-number
// zoom.

export class PictureView {
  constructor(canvas, view) {
    this.canvas = canvas;
    this.view = view;
    this.zoom = '1';
    new ResizeObserver(() => this.applyZoom()).observe(view);
  }

  draw({ width, height, rgba }) {
    this.canvas.width = width;
    this.canvas.height = height;
    this.canvas
      .getContext('2d')
      .putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    this.applyZoom();
  }

  // A record without a picture: the view goes blank.
  blank() {
    this.canvas.width = 0;
    this.canvas.height = 0;
    this.applyZoom();
  }

  setZoom(zoom) {
    this.zoom = zoom;
    this.applyZoom();
  }

  applyZoom() {
    const { width, height } = this.canvas;
    let scale = Number(this.zoom);
    if (this.zoom === 'fit' && width > 0 && height > 0) {
      scale = Math.min(this.view.clientWidth / width, this.view.clientHeight / height);
    }
    this.canvas.style.width = `${width * scale}px`;
    this.canvas.style.height = `${height * scale}px`;
  }
}

// The reference for the web game's frame rate and start: a three.js page drawing a scene like the
// play scene's mid-run (a road with a few hundred lit, fogged meshes, a gradient sky, a line of
// text), the camera running along the road. Bundled by esbuild into one HTML file
// (scripts/bench.sh peers). Sets window.apogeeFirstFrameMs after its first frame, as the game does.
import {
    BoxGeometry,
    CanvasTexture,
    Color,
    ConeGeometry,
    CylinderGeometry,
    DirectionalLight,
    Fog,
    HemisphereLight,
    Mesh,
    MeshBasicMaterial,
    MeshPhongMaterial,
    OrthographicCamera,
    PerspectiveCamera,
    PlaneGeometry,
    Scene,
    ShaderMaterial,
    SphereGeometry,
    SRGBColorSpace,
    WebGLRenderer,
    BackSide,
} from "three";

const canvas = document.getElementById("canvas");
const renderer = new WebGLRenderer({ canvas, antialias: false, powerPreference: "high-performance" });
renderer.setPixelRatio(window.devicePixelRatio);
renderer.setSize(window.innerWidth, window.innerHeight, false);
renderer.autoClear = false;

const scene = new Scene();
const fogColor = new Color(0.78, 0.86, 0.96);
scene.fog = new Fog(fogColor, 20, 70);
scene.add(new HemisphereLight(0xbfd8ff, 0x6a5a4a, 0.9));
const sun = new DirectionalLight(0xffffff, 1.6);
sun.position.set(0.4, 1, -0.6);
scene.add(sun);

// The sky: a large sphere with a vertical gradient, drawn from the inside.
const sky = new Mesh(
    new SphereGeometry(150, 24, 12),
    new ShaderMaterial({
        side: BackSide,
        depthWrite: false,
        fog: false,
        uniforms: { top: { value: new Color(0.25, 0.5, 0.95) }, bottom: { value: fogColor } },
        vertexShader: "varying float h; void main() { h = normalize(position).y; " +
            "gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0); }",
        fragmentShader: "uniform vec3 top; uniform vec3 bottom; varying float h; " +
            "void main() { gl_FragColor = vec4(mix(bottom, top, clamp(h * 2.0, 0.0, 1.0)), 1.0); }",
    }));
sky.renderOrder = -1;
scene.add(sky);

// The road, in segments, and what stands on and beside it.
const road = new MeshPhongMaterial({ color: 0x8a8f9c, shininess: 10 });
const colors = [0xff5a5f, 0xffd34d, 0x4dd0e1, 0x7cb342, 0xab47bc, 0xffffff];
const materials = colors.map((c) => new MeshPhongMaterial({ color: c, shininess: 40 }));
const shapes = [new BoxGeometry(1, 1, 1, 2, 2, 2), new SphereGeometry(0.5, 16, 10), new CylinderGeometry(0.4, 0.4, 1.2, 16),
    new ConeGeometry(0.6, 1.4, 14)];
const roadSegment = new BoxGeometry(6, 0.4, 10);
for (let i = 0; i < 16; ++i) {
    const m = new Mesh(roadSegment, road);
    m.position.set(0, -0.2, i * 10);
    scene.add(m);
}
const props = [];
let seed = 7;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
for (let i = 0; i < 320; ++i) {
    const m = new Mesh(shapes[i % shapes.length], materials[i % materials.length]);
    const side = i % 3 === 0 ? 0 : i % 3 === 1 ? -1 : 1;
    m.position.set(side === 0 ? (random() - 0.5) * 5 : side * (4.5 + random() * 10), 0.6, random() * 160);
    m.rotation.y = random() * Math.PI;
    m.scale.setScalar(0.8 + random());
    scene.add(m);
    props.push(m);
}
const camera = new PerspectiveCamera(60, window.innerWidth / window.innerHeight, 0.3, 200);

// A line of text, as a HUD: a canvas texture on a quad in a screen-space scene.
const hud = new Scene();
const hudCamera = new OrthographicCamera(-1, 1, 1, -1, 0, 1);
const label = document.createElement("canvas");
label.width = 512;
label.height = 128;
const g = label.getContext("2d");
g.font = "bold 72px sans-serif";
g.fillStyle = "#fff";
g.textAlign = "center";
g.fillText("STAGES 12", 256, 92);
const labelTexture = new CanvasTexture(label);
labelTexture.colorSpace = SRGBColorSpace;
const labelQuad = new Mesh(new PlaneGeometry(1.2, 0.3), new MeshBasicMaterial({ map: labelTexture, transparent: true }));
labelQuad.position.set(0, 0.8, 0);
hud.add(labelQuad);

window.addEventListener("resize", () => {
    renderer.setSize(window.innerWidth, window.innerHeight, false);
    camera.aspect = window.innerWidth / window.innerHeight;
    camera.updateProjectionMatrix();
});

let frames = 0;
function frame(now) {
    const z = ((now / 1000) * 8) % 80;
    camera.position.set(0, 6, z - 8);
    camera.lookAt(0, 0, z + 12);
    sky.position.copy(camera.position);
    for (let i = 0; i < props.length; i += 8) props[i].rotation.y += 0.02;
    renderer.clear();
    renderer.render(scene, camera);
    renderer.render(hud, hudCamera);
    if (++frames === 1) window.apogeeFirstFrameMs = performance.now();
    requestAnimationFrame(frame);
}
requestAnimationFrame(frame);

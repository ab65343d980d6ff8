precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float time;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    // Drawn additively over the sea, where black adds nothing: the shimmer is the light
    // added here, where two crossing waves meet in small travelling patches.
    float a = sin(time * 1.3 + v_texCoord.x * 18.0 + v_texCoord.y * 11.0);
    float b = sin(time * 0.9 - v_texCoord.x * 7.0 + v_texCoord.y * 23.0);
    float glint = smoothstep(0.55, 1.0, a * b);
    gl_FragColor = vec4(c.rgb + vec3(0.10, 0.13, 0.16) * glint, c.a);
}

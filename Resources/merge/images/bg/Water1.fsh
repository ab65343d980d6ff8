precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float time;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    // Drawn additively: a gentle travelling ripple, black where the tile is black.
    float ripple = 0.5 + 0.5 * sin(time * 1.3 + v_texCoord.x * 18.0 + v_texCoord.y * 11.0);
    gl_FragColor = vec4(c.rgb * (0.6 + 0.4 * ripple), c.a);
}

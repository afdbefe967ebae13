<?xml version="1.0" encoding="UTF-8"?>
<!-- Graph and number-axis task pages as the teacher sees them: each task can
     also be given to the pupils. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="graphtaskbase.xslt"/>
  <xsl:variable name="_teacher" select="true()"/>
</xsl:stylesheet>
